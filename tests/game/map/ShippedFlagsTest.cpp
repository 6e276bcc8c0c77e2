// The shipped content's flags: a flag planted on a half when it changes hands is made from a flag
// template at the standing flag's place, with the template's own scale, so the templates must carry the
// standing flags' size. Checked on every half of every continent the game scene builds.
#include "game/app/GameContent.h"
#include "game/map/FlagCreator.h"
#include "game/map/MapPart.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/platform/DataDirectory.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ShippedFlagsTest : public testing_support::WorldTest {
protected:
    ShippedFlagsTest() {
        dataDir = fs::temp_directory_path() / ("borderline-flags-" + std::to_string(::getpid()));
        fs::create_directories(dataDir);
        engine::DataDirectory::setOverride(dataDir);
    }
    ~ShippedFlagsTest() override {
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }
    fs::path dataDir;
};

TEST_F(ShippedFlagsTest, APlantedFlagIsAsBigAsTheStandingFlagItReplaces) {
    registerGameTypes();
    engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
    world->setBuildList(gameBuildList(content));
    world->loadScene(0);
    frames(1);

    int halves = 0;
    for (MapPart* half : engine::findObjectsOfType<MapPart>(true)) {
        engine::GameObject* standing = half->flagObject();
        ASSERT_NE(standing, nullptr) << half->gameObject().name();
        const engine::Transform& sample = standing->transform();
        const glm::vec3 size = sample.lossyScale();
        EXPECT_GT(size.x, 1.0f) << "a standing flag readable at phone scale";
        for (bool animated : {true, false}) {
            engine::GameObject& planted = animated ? FlagCreator::createAnimatedFlag(half->country(), sample, sample.parent())
                                                   : FlagCreator::createFixedFlag(half->country(), sample, sample.parent());
            EXPECT_LT(glm::length(planted.transform().lossyScale() - size), 1e-4f)
                << (animated ? "animated" : "fixed") << " flag on " << half->gameObject().name();
            engine::destroyImmediate(planted);
        }
        ++halves;
    }
    EXPECT_GE(halves, 2 * 12) << "every land's two halves";
}

}  // namespace
