// The joystick scene's demo parts, headless on the shipped scene: the runner follows the stick and
// stays on the field; the painted sprites are the shapes they say.
#include "game/app/GameContent.h"
#include "game/gallery/GalleryScenes.h"
#include "game/gallery/joystick/DrawnSprite.h"
#include "game/gallery/joystick/JoystickDemo.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/Transform.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "tests/support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test gets a world with the shipped scene open on a 540x960 screen, fed by scripted pointer
// events and backed by a temporary data directory that the destructor deletes.
class JoystickScene : public testing_support::WorldTest {
protected:
    JoystickScene() {
        // mkdtemp writes the generated name over the six X's, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "borderline-joystick-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        engine::DataDirectory::setOverride(dataDir);
        engine::Screen::setSize(540, 960);
        registerGameTypes();
        input = std::make_shared<engine::ScriptedInputDriver>();
        world->moduleOrAdd<engine::InputModule>().setDriver(input);
        engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
        openGalleryScene(*world, content, "joystick");
        frames(1);
    }
    ~JoystickScene() override {
        // The world goes first, so its teardown still sees the override and an existing directory.
        world.reset();
        engine::DataDirectory::clearOverride();
        fs::remove_all(dataDir);
    }
    // Looks at root objects only and throws when none matches, so callers need no null check; a
    // child such as Character is reached through its parent's transform.
    engine::GameObject& find(const std::string& name) const {
        for (engine::GameObject* go : world->activeScene().rootGameObjects())
            if (go->name() == name) return *go;
        throw std::logic_error("no " + name);
    }

    fs::path dataDir;
    std::shared_ptr<engine::ScriptedInputDriver> input;
};

TEST_F(JoystickScene, ADragRightRunsTheCharacterRightFacingThatWayUntilTheFieldsEdge) {
    engine::Transform& runner = find("Runner").transform();
    engine::Transform* character = runner.find("Character");
    ASSERT_NE(character, nullptr);
    const std::uint64_t f = input->nextFrame();
    input->pointerDown(f, {200, 500});
    // The pointer goes from x 220 to 320 in steps of 20 with y fixed at 500, so the push is purely
    // sideways. No release is scheduled, so the push lasts through the later wait.
    for (int i = 1; i <= 6; ++i) input->pointerMove(f + static_cast<std::uint64_t>(i), {200.0f + 20.0f * i, 500.0f});
    frames(20);
    const glm::vec3 running = runner.position();
    EXPECT_GT(running.x, 1.0f);
    EXPECT_NEAR(running.z, 0.0f, 1e-3f);
    const glm::vec3 facing = character->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(facing.x, 1.0f, 1e-3f) << "the character faces the way it runs";
    seconds(3.0);  // 12 units a second: long past the edge at 8.5
    // Three seconds at that speed would cover 36 units, so a position from 8.5 to 8.8 shows the
    // stop, with 0.3 left for overshoot.
    EXPECT_GE(runner.position().x, 8.5f);
    EXPECT_LT(runner.position().x, 8.8f) << "it stops at the field's edge";
}

TEST_F(JoystickScene, TheCharacterStandsStillWithoutAPush) {
    engine::Transform& runner = find("Runner").transform();
    input->pointerDown(input->nextFrame(), {200, 500});  // a press alone stays in the dead zone
    seconds(1.0);
    EXPECT_LT(glm::length(runner.position()), 1e-3f);
}

// The shape name goes to paint and also becomes the test's name suffix, so it must be unique and
// hold only letters, digits or underscores.
struct ShapeCase {
    const char* shape;
    float centreAlpha;  // what the middle of the sprite shows
};

class DrawnSprites : public testing::TestWithParam<ShapeCase> {};

TEST_P(DrawnSprites, PaintTheirShapeOnClear) {
    const ShapeCase& c = GetParam();
    auto sprite = DrawnSprite::paint(c.shape, 64);
    const engine::Texture& texture = *sprite->texture();
    EXPECT_EQ(texture.width(), 64);
    EXPECT_FLOAT_EQ(texture.getPixel(0, 0).a, 0.0f) << "the corners are clear";
    EXPECT_FLOAT_EQ(texture.getPixel(63, 63).a, 0.0f);
    // A 64-pixel side has no exact middle pixel; 32 is the first past the centre. The ring's 0.22
    // expects a faint fill there, not a hole.
    EXPECT_NEAR(texture.getPixel(32, 32).a, c.centreAlpha, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(JoystickScene, DrawnSprites,
                         testing::Values(ShapeCase{"disc", 1.0f}, ShapeCase{"ring", 0.22f}, ShapeCase{"hand", 1.0f}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.shape); });

TEST(DrawnSpriteShapes, AnUnknownShapeNamesTheKnownOnes) {
    try {
        DrawnSprite::paint("star", 64);
        FAIL() << "painted an unknown shape";
    } catch (const std::invalid_argument& e) {
        // Compares the whole message, so a change to the list of shapes must change this text too.
        EXPECT_STREQ(e.what(), "[DrawnSprite::paint] Unknown shape 'star': give disc, ring or hand.");
    }
}

}  // namespace
