// A content file as the game loads one (engine/content/ContentLoader): the input is read as a scene
// (loadScene, which trial-builds it into the template store), as a template (loadTemplate) or as a
// data asset (loadAsset), in a fresh world with a fresh loader. The "kind" the text names picks the
// load, since the other two stop at that member after parsing the whole text; a text that names none
// of the three goes to all three. References resolve against the game's own content, so an input may
// name its templates, materials and data assets.
//
// Promises checked besides the sanitizers': bad content throws only ContentError, with the
// [ContentLoader::<method>] prefix (FORMAT.md, "Errors"), and tearing the world down after any load,
// good or bad, is clean.
#include "fuzz/support/FuzzSupport.h"

#include "engine/content/ContentLoader.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using engine::content::ContentError;
using engine::content::ContentLoader;

// Where the input is loaded from, relative to the content root.
constexpr std::string_view kInputPath = "fuzz/Input.json";

// The loader reads files only: the input goes through one file of a scratch content root, made once per
// process, whose other folders are links to the game's content. When the loader takes text, load from
// the text here instead and drop the scratch root.
fs::path g_root;

void makeContentRoot() {
    g_root = fuzz::scratchDirectory() / "content";
    fs::create_directories(g_root / fs::path(kInputPath).parent_path());
    for (const auto& entry : fs::directory_iterator(fuzz::contentDirectory()))
        fs::create_directory_symlink(entry.path(), g_root / entry.path().filename());
}

void writeInput(std::string_view text) {
    std::ofstream out(g_root / kInputPath, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) fuzz::fault("cannot write the input into the scratch content root");
}

// The string after the first "kind" member, read loosely: it only picks which loads to run.
std::string_view namedKind(std::string_view text) {
    std::size_t at = text.find("\"kind\"");
    if (at == std::string_view::npos) return {};
    at = text.find_first_not_of(" \t\r\n:", at + 6);
    if (at == std::string_view::npos || text[at] != '"') return {};
    std::size_t end = text.find('"', at + 1);
    return end == std::string_view::npos ? std::string_view() : text.substr(at + 1, end - at - 1);
}

// Any exception but a ContentError with the method's prefix breaks a promise.
template <class Load> void expectContentErrorsOnly(const fuzz::Run& run, const char* method, Load&& load) {
    try {
        load();
    } catch (const ContentError& e) {
        const std::string prefix = std::string("[ContentLoader::") + method + "] ";
        if (!std::string_view(e.what()).starts_with(prefix))
            fuzz::fault("a ContentError from " + std::string(method) + " without its prefix: " + e.what(), &run.log());
    } catch (const std::exception& e) {
        if (fuzz::isKnownNumberOverflow(e)) return;
        fuzz::fault(std::string(method) + " threw something else than ContentError: " + e.what(), &run.log());
    }
}

// Known fault: the loader recurses once per level of "children" (FileBuilder::object), and
// GameObject::activeInHierarchy walks up the parents on top of that; under the sanitizers about 1,400
// levels (a 20 KB file) overflow the stack, without them some 20,000. Inputs nested deeper than this are skipped and not kept. Real content nests a few dozen deep.
constexpr std::size_t kMaxNesting = 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initProcess();
    makeContentRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    if (fuzz::steerAroundKnownFaults() && fuzz::jsonNesting(text) > kMaxNesting) return -1;
    writeInput(text);
    const std::string_view kind = namedKind(text);
    const bool any = kind != "scene" && kind != "template" && kind != "asset";
    fuzz::Run run;
    ContentLoader content(g_root);
    if (any || kind == "scene") expectContentErrorsOnly(run, "loadScene", [&] { content.loadScene(kInputPath); });
    if (any || kind == "template") expectContentErrorsOnly(run, "loadTemplate", [&] { content.loadTemplate(kInputPath); });
    if (any || kind == "asset") expectContentErrorsOnly(run, "loadAsset", [&] { content.loadAsset(kInputPath); });
    return 0;
}
