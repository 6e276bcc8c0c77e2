/*
 * Makes the test types known to the content module, and at static initialization adds a loader
 * that turns a .txt file into a TextAsset holding its whole text.
 */
#include "tests/engine/content/ContentTestTypes.h"

#include "engine/content/Register.h"

#include <fstream>
#include <sstream>

// Registration as a game layer would write it: one line per type.
BL_REGISTER_COMPONENT(content_test::Marker);
BL_REGISTER_COMPONENT(content_test::Mover);
BL_REGISTER_COMPONENT(content_test::Chaser);
BL_REGISTER_COMPONENT(content_test::Spawner);
BL_REGISTER_COMPONENT(content_test::WakeProbe);
BL_REGISTER_COMPONENT(content_test::LandProbe);
BL_REGISTER_COMPONENT(content_test::ContinentProbe);
BL_REGISTER_ASSET(content_test::SampleDataSO);
BL_REGISTER_ASSET(content_test::PaletteSO);
BL_REGISTER_ASSET(content_test::LevelConfigSO);

namespace {
// The variable exists so that its initializer runs the lambda; its value is not read.
[[maybe_unused]] const bool textLoaderRegistered = [] {
    engine::content::TypeRegistry::instance().addFileLoader(
        ".txt", [](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<engine::Asset> {
            std::ifstream in(file);
            // Without this check a file that cannot be opened would pass for an empty text.
            if (!in) throw std::runtime_error("cannot open the text file");
            std::stringstream text;
            text << in.rdbuf();
            auto asset = std::make_shared<content_test::TextAsset>();
            asset->text = text.str();
            return asset;
        });
    return true;
}();
}  // namespace
