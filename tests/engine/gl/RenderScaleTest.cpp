// What the backend does for speed must not change the picture: the plain land and floor programs
// against the noisy ones where the noise cannot show, the untextured programs against a white texture,
// the baked noise without seams, and the 3D pass drawn at a lower render scale
// with the canvases still at the window's full size.
#include "tests/engine/gl/GlFrameFixture.h"

#include "engine/render/MeshShapes.h"
#include "engine/render/gl/GlNoiseTexture.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <tuple>
#include <utility>

using namespace engine;
using testing_support::colorDistance;

namespace {

using GlSpeedFrames = testing_support::GlFrameTest;

// Most tests here draw one scene by two routes through the backend and require the pictures to
// agree. For the plain programs and the missing texture, both shots go into a 48 by 48 render
// target and are compared pixel by pixel; for the render scale, the window's picture is compared
// with the one at full scale by counts and probes. The noise test needs no window, as it examines
// the baked bytes directly. The render scale is state of the backend, which the fixture makes anew
// for each test.
int countNear(const Texture& image, const Color& color, float tolerance) {
    int n = 0;
    for (const Color& c : image.getPixels()) n += colorDistance(c, color) <= tolerance ? 1 : 0;
    return n;
}

TEST_F(GlSpeedFrames, PlainLandAndFloorDrawTheSamePixelsAsTheNoiseWhereItCannotShow) {
    struct Case {
        const char* name;
        const char* shader;
        const char* property;
        float plain, noisy;  // the first draws without noise, the second with it
    };
    // Each noisy value lies just inside the end of the range that its plain partner sits on: 0.021
    // beside 0, 0.979 beside 1 and 0.0009 beside 0. Further from the ends the noise would show and
    // the two pictures would rightly differ.
    const Case cases[] = {
        {"LandUntouched", "Borderline/Land", "_NoseThreshold", 0.0f, 0.021f},
        {"LandTaken", "Borderline/Land", "_NoseThreshold", 1.0f, 0.979f},
        {"FloorShown", "Borderline/Floor", "_NoseAlphaThreshold", 0.0f, 0.0009f},
    };
    Camera& camera = makeCamera({0.0f, 6.0f, 0.0f});
    camera.transform().lookAt(glm::vec3(0.0f), {0, 0, 1});
    auto target = RenderTexture::create(48, 48);
    camera.setTargetTexture(target);
    makeSun({0.2f, -1.0f, 0.1f});
    // There is no material yet; the loop sets one before each frame.
    MeshRenderer& plane = makeMesh("Land", MeshShapes::plane(30.0f, 30.0f, 1), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Texture> shots[2];
        for (int i = 0; i < 2; ++i) {
            auto m = Material::create(c.shader);
            m->setColor(Color(0.9f, 0.2f, 0.1f));
            m->setColor("_TargetTint", Color(0.1f, 0.3f, 0.9f));
            m->setFloat("_NoiseScale", 0.2f);
            m->setFloat(c.property, i == 0 ? c.plain : c.noisy);
            plane.setSharedMaterial(m);
            // Only the target matters here, so the window's picture is dropped.
            frame();
            shots[i] = target->readPixels();
        }
        // The loop below indexes both pictures with one counter, so unequal sizes have to end the
        // test.
        ASSERT_EQ(shots[0]->getPixels().size(), shots[1]->getPixels().size());
        // A pixel counts as differing above 1.5 / 255, so a channel off by one step of 8 bits
        // passes as rounding and one off by two steps does not.
        int differing = 0;
        for (std::size_t p = 0; p < shots[0]->getPixels().size(); ++p)
            differing += colorDistance(shots[0]->getPixels()[p], shots[1]->getPixels()[p]) > 1.5f / 255.0f ? 1 : 0;
        EXPECT_EQ(differing, 0);
        // Two pictures of bare background would match as well, so the plane has to be seen for the
        // comparison to mean anything.
        EXPECT_EQ(countNear(*shots[0], BACKGROUND, 0.02f), 0) << "the plane fills the view";
    }
}

TEST_F(GlSpeedFrames, MaterialWithoutATextureDrawsAsWithAWhiteOne) {
    Camera& camera = makeCamera({0.0f, 1.5f, -4.0f});
    camera.transform().lookAt(glm::vec3(0.0f), {0, 1, 0});
    auto target = RenderTexture::create(48, 48);
    camera.setTargetTexture(target);
    makeSun({0.2f, -1.0f, 0.4f});
    MeshRenderer& box = makeMesh("Box", MeshShapes::box(glm::vec3(1.6f)), nullptr);
    for (const char* shader : {"Standard", "Unlit/Color", "Borderline/Land"}) {
        SCOPED_TRACE(shader);
        std::shared_ptr<Texture> shots[2];
        for (int i = 0; i < 2; ++i) {
            auto m = Material::create(shader);
            m->setColor(Color(0.8f, 0.4f, 0.2f));
            // With the tint equal to the colour, a blend between the two gives the same colour
            // whatever the share, so only the texture can make a difference.
            m->setColor("_TargetTint", Color(0.8f, 0.4f, 0.2f));
            // The first shot leaves the material without a texture and the second adds a white
            // one, which multiplies the colour by 1.
            if (i == 1) m->setMainTexture(Texture::create(4, 4, Color::white()));
            box.setSharedMaterial(m);
            frame();
            shots[i] = target->readPixels();
        }
        int differing = 0;
        for (std::size_t p = 0; p < shots[0]->getPixels().size(); ++p)
            differing += colorDistance(shots[0]->getPixels()[p], shots[1]->getPixels()[p]) > 1.5f / 255.0f ? 1 : 0;
        EXPECT_EQ(differing, 0);
        // The target has 48 * 48 = 2304 pixels, and more than 300 of them must be something other
        // than background.
        EXPECT_GT(static_cast<int>(shots[0]->getPixels().size()) - countNear(*shots[0], BACKGROUND, 0.02f), 300) << "the box is in view";
    }
}

TEST(GlNoiseTexture, EachChannelTilesAcrossItsEdgesAndSpansItsRange) {
    using gl::GlNoiseTexture;
    const std::vector<std::uint8_t> texels = GlNoiseTexture::bake();
    constexpr int N = GlNoiseTexture::SIZE, C = GlNoiseTexture::CHANNELS;
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(N) * N * C);
    // Texels lie row by row with their channels side by side. The result is an int, so that
    // differences can go below zero before abs is taken.
    auto at = [&](int x, int y, int c) { return static_cast<int>(texels[(static_cast<std::size_t>(y) * N + x) * C + c]); };
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Steepness is the largest step between neighbouring texels. The bound of 100 used below
        // follows from the blend: 255 * 1.5 / 4 is about 96.
        int low = 255, high = 0, steepestInside = 0, steepestAcross = 0;
        for (int i = 0; i < N; ++i)
            for (int k = 0; k < N; ++k) {
                low = std::min(low, at(i, k, c));
                high = std::max(high, at(i, k, c));
                // Each round measures one step along x and, with the indices swapped, one along y.
                // The guard keeps i + 1 inside the texture; the step from the last texel back to
                // the first is measured on its own afterwards.
                if (i + 1 < N) steepestInside = std::max({steepestInside, std::abs(at(i + 1, k, c) - at(i, k, c)), std::abs(at(k, i + 1, c) - at(k, i, c))});
            }
        for (int k = 0; k < N; ++k)
            steepestAcross = std::max({steepestAcross, std::abs(at(0, k, c) - at(N - 1, k, c)), std::abs(at(k, 0, c) - at(k, N - 1, c))});
        // Wrapped, the last texel runs on into the first as any neighbour does: no seam on the sea.
        EXPECT_LE(steepestAcross, steepestInside);
        // A cell blends its corners with a smoothstep: at most 1.5 of the range a cell, 4 texels to it.
        EXPECT_LE(steepestInside, 100) << "a smooth noise, not white noise";
        // A flat texture would pass both steepness checks, so the values must also reach near both
        // ends of 0 to 255.
        EXPECT_LT(low, 40);
        EXPECT_GT(high, 215);
    }
    // Two unrelated noises still hold the same value here and there by chance, so up to one texel
    // in twenty may agree.
    int sameRedGreen = 0;
    for (int i = 0; i < N * N; ++i) sameRedGreen += texels[static_cast<std::size_t>(i) * C] == texels[static_cast<std::size_t>(i) * C + 1] ? 1 : 0;
    EXPECT_LT(sameRedGreen, N * N / 20) << "red and green are two noises, not one";
}

TEST_F(GlSpeedFrames, LowerRenderScaleKeepsThe3DInPlaceAndTheCanvasSharpAtFullSize) {
    makeCamera({0.0f, 0.0f, -4.0f});
    auto red = Material::create("Unlit/Color");
    red->setColor(Color::red());
    makeMesh("Box", MeshShapes::box(glm::vec3(1.5f)), red);
    const Color blue(0.1f, 0.2f, 0.95f);
    // The image covers x from 5 to 25 and y from 5 to 17. At half scale its left edge would fall
    // at 2.5, between two pixels, so a canvas drawn at the lower scale could not keep its edges
    // exact.
    testing_support::makeCanvasRect("Image", {5.0f, 5.0f}, {21.0f, 13.0f}).addComponent<Image>().setColor(blue);

    const auto full = frame();
    const int fullRed = countNear(*full, Color::red(), 0.1f);
    // The later allowance is an eighth of this count, so it has to be large enough for that to
    // leave room: above 200 it is at least 25 pixels.
    ASSERT_GT(fullRed, 200);
    for (float scale : {0.75f, 0.5f}) {
        SCOPED_TRACE(scale);
        backend->setRenderScale(scale);
        const auto shot = frame();
        // The probes below use window coordinates, so the picture must keep the window's size
        // whatever the scale of the 3D pass.
        ASSERT_EQ(shot->width(), WIDTH);
        ASSERT_EQ(shot->height(), HEIGHT);
        // The box stands where it stood, about as large: a stretched picture, not a corner of one.
        EXPECT_LT(colorDistance(shot->getPixel(WIDTH / 2, HEIGHT / 2), Color::red()), 0.05f);
        EXPECT_LT(colorDistance(shot->getPixel(WIDTH - 2, HEIGHT - 2), BACKGROUND), 0.05f);
        const int red = countNear(*shot, Color::red(), 0.1f);
        // Stretching the smaller picture changes pixels along the box's outline, so the count may
        // move a little; for 400 pixels the allowance would be 50.
        EXPECT_NEAR(red, fullRed, fullRed / 8);
        // The image's edges fall on the window's pixels, as at full scale.
        for (const auto& [x, y, inside] : {std::tuple{5, 5, true}, {25, 17, true}, {4, 5, false}, {26, 10, false}, {10, 18, false}})
            EXPECT_EQ(colorDistance(shot->getPixel(x, y), blue) < 0.02f, inside) << x << "," << y;
    }
    // The same backend goes back to full scale, and the count must then be equal, with no
    // allowance, so nothing of the lower scales may linger.
    backend->setRenderScale(1.0f);
    const auto again = frame();
    EXPECT_EQ(countNear(*again, Color::red(), 0.1f), fullRed) << "back at full scale, the picture is the full one";
}

TEST_F(GlSpeedFrames, RenderScaleIsKeptBetweenHalfAndWhole) {
    // One value inside the range is kept as given, one below it is raised to 0.5 and one above it
    // is lowered to 1. No frame is needed, as the getter shows the kept value at once.
    for (const auto& [given, kept] : {std::pair{0.8f, 0.8f}, {0.1f, 0.5f}, {2.0f, 1.0f}}) {
        backend->setRenderScale(given);
        EXPECT_FLOAT_EQ(backend->renderScale(), kept) << given;
    }
}

}  // namespace
