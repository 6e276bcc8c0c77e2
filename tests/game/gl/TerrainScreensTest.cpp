// The terrain scene as a person sees it: the snow-capped top stands where the height image is
// brightest, the low ground is meadow, and the ball rolls down from where it starts.
#include "game/helpers/TerrainGenerator.h"

#include "tests/game/gl/GalleryFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/image/Texture.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using engine::Color;
using engine::GameObject;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::rgb;

class TerrainScreens : public game_shots::GalleryFrameTest {
protected:
    TerrainGenerator& terrain() const {
        GameObject* go = GameObject::find("Terrain");
        EXPECT_NE(go, nullptr);
        return *go->getComponent<TerrainGenerator>();
    }
    const Color snow{0.96f, 0.97f, 1.0f, 1.0f};
    const Color ballRed{0.9f, 0.12f, 0.1f, 1.0f};
};

TEST_F(TerrainScreens, TheSnowyTopStandsWhereTheImageIsBrightest) {
    bootScene("terrain");
    advance(2);
    auto frame = shot("terrain");

    // The brightest pixel of the height image, found in the file itself.
    auto image = engine::Texture::fromImageFile(std::string(BORDERLINE_CONTENT_DIR) + "/scenes/gallery/terrain/Heightmap.png");
    int bx = 0, by = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            if (image->getPixel(x, y).r > image->getPixel(bx, by).r) bx = x, by = y;
    // Where it lies on the terrain: the image spans the 20 x 20 ground centred on the object.
    const glm::vec3 brightest(-10.0f + 20.0f * (bx + 0.5f) / image->width(), 0.0f, -10.0f + 20.0f * (by + 0.5f) / image->height());

    TerrainGenerator& ground = terrain();
    glm::vec3 top = ground.vertices().front(), low = top;
    for (const glm::vec3& v : ground.vertices()) {
        if (v.y > top.y) top = v;
        if (v.y < low.y) low = v;
    }
    EXPECT_LT(glm::distance(glm::vec2(top.x, top.z), glm::vec2(brightest.x, brightest.z)), 1.0f)
        << "the highest vertex (" << top.x << ", " << top.z << ") is within a tile of the brightest pixel";
    EXPECT_NEAR(top.y, image->getPixel(bx, by).r * ground.amplitude(), 0.25f) << "as high as the brightest red lifts it";

    const Color peak = colorAt(*frame, toScreen(top));
    const Color meadow = colorAt(*frame, toScreen(low));
    EXPECT_GT(peak.r + peak.g + peak.b, 2.4f) << "snow on the top " << rgb(peak);
    EXPECT_GT(meadow.g, meadow.r + 0.1f) << "green low ground " << rgb(meadow);
    EXPECT_GT(meadow.g, meadow.b + 0.2f) << rgb(meadow);
    // The height shows on screen: the top stands above where the same spot would lie flat.
    EXPECT_GT(toScreen(top).y, toScreen({top.x, 0.0f, top.z}).y + 40.0f);
}

TEST_F(TerrainScreens, TheBallRollsDownItsCollider) {
    bootScene("terrain");
    GameObject* ball = GameObject::find("Ball");
    ASSERT_NE(ball, nullptr);
    advanceSeconds(0.5);  // dropped onto the slope
    const glm::vec3 start = ball->transform().position();
    auto first = shot("ball-start");
    EXPECT_LT(colorDistance(colorAt(*first, toScreen(start)), ballRed), 0.25f) << rgb(colorAt(*first, toScreen(start)));

    // Down the slope all the way: never back up as a ball put back at its start would be.
    float previous = start.y;
    for (int step = 0; step < 24; ++step) {
        advanceSeconds(1.0 / 6.0);
        const float y = ball->transform().position().y;
        ASSERT_LT(y, previous + 1.0f) << "after " << (step + 1) / 6.0 << " s";
        previous = y;
    }
    const glm::vec3 later = ball->transform().position();
    // Resting on the terrain's own surface there, as its collider has it.
    float surface = -1000.0f;
    for (const engine::RaycastHit& hit : engine::Physics::raycastAll(engine::Ray({later.x, 50, later.z}, {0, -1, 0})))
        if (hit.collider.get() && hit.collider->gameObject().name() == "Terrain") surface = hit.point.y;
    EXPECT_NEAR(later.y, surface + 0.5f, 0.2f) << "the ball lies on the terrain's collider";
    auto second = shot("ball-later");
    EXPECT_LT(later.y, start.y - 1.0f) << "lower after four seconds: from " << start.y << " to " << later.y;
    EXPECT_GT(later.y, -1.0f) << "it rolls on the terrain, not through it";
    EXPECT_GT(glm::distance(toScreen(start), toScreen(later)), 30.0f);
    EXPECT_LT(colorDistance(colorAt(*second, toScreen(later)), ballRed), 0.25f) << "the ball is drawn where it went";
    EXPECT_GT(colorDistance(colorAt(*second, toScreen(start)), ballRed), 0.25f) << "and is gone from where it was";
}

}  // namespace
