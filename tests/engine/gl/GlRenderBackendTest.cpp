// Frames drawn by the GL backend off-screen and read back: meshes with light, line strips, canvas
// images and texts over the 3D view, and the game's land and floor materials.
#include "tests/engine/gl/GlFrameFixture.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::colorDistance;

namespace {

using GlFrames = testing_support::GlFrameTest;

// Each test builds a small scene in the fixture's world, runs a frame and judges the pixels read
// back by their distance from an expected colour. Where to look comes from the camera's
// worldToScreenPoint for things in the 3D view, and from plain pixel numbers for canvas
// rectangles, whose units are window pixels. Objects and their settings must be in place before
// frame() is called, as the picture it returns shows only what stood there then. The last test
// draws into a render target and reads that instead of the window.
std::shared_ptr<Material> material(const char* shader, const Color& color) {
    auto m = Material::create(shader);
    m->setColor(color);
    return m;
}

// The distance is the largest difference in red, green or blue, so a pixel counts when every one
// of the three is within the tolerance. Alpha plays no part.
int countNear(const Texture& image, const Color& color, float tolerance) {
    int n = 0;
    for (const Color& c : image.getPixels()) n += colorDistance(c, color) <= tolerance ? 1 : 0;
    return n;
}

TEST_F(GlFrames, LitBoxShowsItsColourWhereItStandsAndShadesItsFaces) {
    makeCamera({2.0f, 2.0f, -4.0f});
    // Against this direction the top face has a cosine of about 1 / 1.23 = 0.81 and the face
    // towards -z about 0.6 / 1.23 = 0.49, which is why their reds must differ further down.
    makeSun({-0.4f, -1.0f, 0.6f});
    const Color red(0.9f, 0.1f, 0.1f);
    makeMesh("Box", MeshShapes::box(glm::vec3(1.5f)), material("Standard", red));
    auto image = frame();

    // The camera looks at the origin, where the box is centred, so the middle of the window falls
    // on the box.
    const Color center = image->getPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(center.r, center.g + 0.3f) << "the box's middle should be red";
    EXPECT_GT(center.r, center.b + 0.3f);
    EXPECT_LT(colorDistance(image->getPixel(1, 1), BACKGROUND), 0.02f) << "the corner is the camera's background";
    EXPECT_LT(colorDistance(image->getPixel(WIDTH - 2, HEIGHT - 2), BACKGROUND), 0.02f);

    // Three faces are seen; the light falls on them differently, so they are not one flat colour.
    Camera* camera = Camera::main();
    // The camera is found through the main camera tag that makeCamera sets. The check has to stop
    // the test, because pixelAt dereferences the pointer.
    ASSERT_NE(camera, nullptr);
    auto pixelAt = [&](const glm::vec3& world) {
        const glm::vec3 s = camera->worldToScreenPoint(world);
        return image->getPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The box is 1.5 on a side, so its faces lie 0.75 from the centre: this point is the middle of
    // the top, the next the middle of the face towards -z.
    const Color top = pixelAt({0.0f, 0.75f, 0.0f});
    const Color side = pixelAt({0.0f, 0.0f, -0.75f});
    EXPECT_GT(top.r, 0.2f);
    EXPECT_GT(side.r, 0.2f);
    EXPECT_GT(std::abs(top.r - side.r), 0.05f) << "top " << top.r << " side " << side.r;
}

TEST_F(GlFrames, CopiesOfOneMeshAndMaterialEachDrawWhereTheyStandInOneCall) {
    Camera& camera = makeCamera({0.0f, 0.0f, -8.0f});
    makeSun({0.0f, 0.0f, 1.0f});
    const Color green(0.1f, 0.8f, 0.2f);
    // The same mesh and material pointers go to every copy; separate ones would leave nothing to
    // join into a single call.
    const auto cube = MeshShapes::box(glm::vec3(0.8f));
    const auto paint = material("Unlit/Color", green);
    const glm::vec3 places[] = {{-2.5f, 0.0f, 0.0f}, {0.0f, 1.5f, 0.0f}, {2.5f, -1.0f, 0.0f}};
    for (const glm::vec3& place : places) makeMesh("Copy", cube, paint, place);
    // A turned and scaled copy: its own matrices travel with it.
    MeshRenderer& odd = makeMesh("Odd", cube, paint, {0.0f, -1.6f, 0.0f});
    // The 0.8 cube becomes 2.0 wide and 0.4 high, so it reaches 1.0 to each side and 0.2 up and
    // down. The probe at x = 0.85 lies beyond a plain cube's 0.4, and the one 0.35 above the
    // centre would still be inside a plain cube.
    odd.transform().setLocalScale({2.5f, 0.5f, 1.0f});
    auto image = frame();

    auto pixelAt = [&](const glm::vec3& world) {
        const glm::vec3 s = camera.worldToScreenPoint(world);
        return image->getPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    for (const glm::vec3& place : places) EXPECT_LT(colorDistance(pixelAt(place), green), 0.05f) << place.x << ", " << place.y;
    EXPECT_LT(colorDistance(pixelAt({0.85f, -1.6f, 0.0f}), green), 0.05f) << "the wide copy reaches past a plain cube's edge";
    EXPECT_LT(colorDistance(pixelAt({0.0f, -1.6f + 0.35f, 0.0f}), BACKGROUND), 0.05f) << "and is flatter than one";
    // This point is exactly halfway between the first two places, (-2.5, 0) and (0, 1.5).
    EXPECT_LT(colorDistance(pixelAt({-1.25f, 0.75f, 0.0f}), BACKGROUND), 0.05f) << "nothing between the copies";
    EXPECT_LE(backend->lastDrawCalls(), 2) << "four copies of one mesh and material take one call (plus the UI's)";
}

TEST_F(GlFrames, LineShowsItsColourAlongItsLengthOnly) {
    Camera& camera = makeCamera({0.0f, 0.0f, -6.0f});
    GameObject& go = GameObject::create("Aim");
    auto& line = go.addComponent<LineRenderer>();
    // With a white material, the green that is looked for can come only from the line's own start
    // and end colours.
    line.setSharedMaterial(material("Unlit/Color", Color::white()));
    const Color green(0.1f, 0.9f, 0.2f);
    line.setStartColor(green);
    line.setEndColor(green);
    line.setStartWidth(0.25f);
    line.setEndWidth(0.25f);
    const glm::vec3 from(-2.0f, -1.0f, 0.0f), to(2.0f, 1.5f, 0.0f);
    line.setPositions({from, to});
    auto image = frame();

    // The samples keep a tenth of the length away from both ends. At t = 0.5 the point is (0,
    // 0.25, 0).
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        const glm::vec3 s = camera.worldToScreenPoint(from + (to - from) * t);
        const Color c = image->getPixel(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_LT(colorDistance(c, green), 0.1f) << "at t = " << t;
    }
    // Beside the line, and beyond its end, only the background shows.
    for (const glm::vec3& off : {glm::vec3(-2.0f, 1.0f, 0.0f), glm::vec3(2.0f, -1.0f, 0.0f), to + (to - from) * 0.15f}) {
        // The first two points are the opposite corners of the box that the line crosses
        // diagonally; the third is 15% past the end, at (2.6, 1.875).
        const glm::vec3 s = camera.worldToScreenPoint(off);
        EXPECT_LT(colorDistance(image->getPixel(static_cast<int>(s.x), static_cast<int>(s.y)), BACKGROUND), 0.02f);
    }
}

// Each call makes a canvas of its own with one image on it. The returned reference belongs to the
// image's game object, so it is good only while that object lives.
Image& makeImage(const glm::vec2& corner, const glm::vec2& size, const Color& color) {
    auto& image = testing_support::makeCanvasRect("Image", corner, size).addComponent<Image>();
    image.setColor(color);
    return image;
}

TEST_F(GlFrames, CanvasImageCoversItsRectangleOverTheWorld) {
    struct Case {
        const char* name;
        Image::Type type;
        Image::FillMethod method;
        float amount;
        bool leftShown, rightShown;
    };
    const Case cases[] = {
        {"Simple", Image::Type::Simple, Image::FillMethod::Radial360, 1.0f, true, true},
        {"HalfHorizontal", Image::Type::Filled, Image::FillMethod::Horizontal, 0.5f, true, false},
        // Clockwise from the bottom, half a turn covers the left half.
        {"HalfRadial", Image::Type::Filled, Image::FillMethod::Radial360, 0.5f, true, false},
        {"Empty", Image::Type::Filled, Image::FillMethod::Radial360, 0.0f, false, false},
    };
    makeCamera({0.0f, 0.0f, -4.0f});
    // A box behind the canvas: the image must cover it.
    makeMesh("Box", MeshShapes::box(glm::vec3(3.0f)), material("Unlit/Color", Color::red()));
    const Color blue(0.1f, 0.2f, 0.95f);
    // The rectangle spans x from 20 to 60 and y from 30 to 54, so a fill of one half is cut at x =
    // 40.
    Image& image = makeImage({20.0f, 30.0f}, {40.0f, 24.0f}, blue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One image serves all cases, so each case sets all three values; one left out would carry
        // over from the case before.
        image.setType(c.type);
        image.setFillMethod(c.method);
        image.setFillAmount(c.amount);
        auto shot = frame();
        // Comparing two booleans lets the same line demand blue in one case and its absence in
        // another. The probes at x = 26 and x = 54 are each 6 pixels in from a side, at half the
        // height.
        EXPECT_EQ(colorDistance(shot->getPixel(26, 42), blue) < 0.05f, c.leftShown);
        EXPECT_EQ(colorDistance(shot->getPixel(54, 42), blue) < 0.05f, c.rightShown);
        // Just outside the rectangle the box shows through.
        EXPECT_LT(colorDistance(shot->getPixel(18, 42), Color::red()), 0.05f);
        // The top edge is at y = 54, so this pixel is two above it, as x = 18 is two to the left
        // of the rectangle.
        EXPECT_LT(colorDistance(shot->getPixel(40, 56), Color::red()), 0.05f);
    }
}

TEST_F(GlFrames, TextDrawsGlyphsInsideItsRectangle) {
    makeCamera({0.0f, 0.0f, -4.0f});
    // The black panel gives the white glyphs a dark ground and marks the area they must stay in: x
    // from 8 to 87 and y from 30 to 65.
    Image& panel = makeImage({8.0f, 30.0f}, {80.0f, 36.0f}, Color::black());
    GameObject& go = GameObject::create("Label", std::make_unique<RectTransform>());
    go.transform().setParent(&panel.transform(), false);
    // The cast holds because the object was created with a RectTransform just above.
    auto& rt = static_cast<RectTransform&>(go.transform());
    // Anchors at the parent's opposite corners with a size delta of zero make the label's
    // rectangle exactly the panel's.
    rt.setAnchorMin({0, 0});
    rt.setAnchorMax({1, 1});
    rt.setSizeDelta({0, 0});
    auto& text = go.addComponent<Text>();
    text.setText("HI 1");
    text.setFontSize(24);
    text.setColor(Color::white());
    auto shot = frame();

    int inside = 0, outside = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // The panel is black and the background is 0.1, so a red above 0.8 can come only from
            // a glyph.
            const bool bright = shot->getPixel(x, y).r > 0.8f;
            const bool inRect = x >= 8 && x < 88 && y >= 30 && y < 66;
            (inRect ? inside : outside) += bright ? 1 : 0;
        }
    EXPECT_GT(inside, 40) << "the glyphs' strokes";
    // Half of the 80 by 36 rectangle is 1440 pixels.
    EXPECT_LT(inside, 80 * 36 / 2) << "glyphs, not a filled box";
    EXPECT_EQ(outside, 0);
}

TEST_F(GlFrames, LandBlendsIntoItsTintAndFloorDissolvesByThreshold) {
    struct Case {
        const char* name;
        const char* shader;
        const char* property;
        float value;
        float ownShare, tintShare;  // least share of pixels near each colour; < 0: at most |value|
    };
    // The two colours are 0.8 apart in red and in blue, so with the tolerance of 0.25 used below
    // no pixel can count as near both.
    const Color own(0.9f, 0.2f, 0.1f), tint(0.1f, 0.3f, 0.9f);
    // A share of 0.9 asks for at least 90% of the pixels, while -0.01 allows at most 1%. The sign
    // carries the direction of the check, so a wanted share of zero would demand nothing.
    const Case cases[] = {
        {"LandUntouched", "Borderline/Land", "_NoseThreshold", 0.0f, 0.9f, -0.01f},
        {"LandHalfway", "Borderline/Land", "_NoseThreshold", 0.5f, 0.1f, 0.1f},
        {"LandTaken", "Borderline/Land", "_NoseThreshold", 1.0f, -0.01f, 0.9f},
        {"FloorShown", "Borderline/Floor", "_NoseAlphaThreshold", 0.0f, 0.9f, -0.01f},
        {"FloorHidden", "Borderline/Floor", "_NoseAlphaThreshold", 1.1f, -0.01f, -0.01f},
    };
    // Looking straight down on a plane that fills the view, into a render target read back.
    Camera& camera = makeCamera({0.0f, 6.0f, 0.0f});
    // The view runs straight down, parallel to the y axis, so the z axis is given as up to settle
    // how the picture is turned.
    camera.transform().lookAt(glm::vec3(0.0f), {0, 0, 1});
    auto target = RenderTexture::create(48, 48);
    camera.setTargetTexture(target);
    GameObject& sun = makeSun({0.0f, -1.0f, 0.0f}).gameObject();
    (void)sun;
    // The mesh starts without a material; every case sets one before its frame is run.
    MeshRenderer& land = makeMesh("Land", MeshShapes::plane(30.0f, 30.0f, 1), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new material for each case keeps one case's threshold out of the next, since the
        // property's name differs between the two shaders.
        auto m = Material::create(c.shader);
        // The floor multiplies its colour by the tint: white makes "own" the floor's colour.
        m->setColor(own);
        m->setColor("_TargetTint", std::string(c.shader) == "Borderline/Floor" ? Color::white() : tint);
        m->setFloat("_NoiseScale", 0.2f);
        m->setFloat(c.property, c.value);
        land.setSharedMaterial(m);
        // The returned window picture is dropped: the camera draws into the target, which is read
        // on the next line.
        frame();
        auto pixels = target->readPixels();
        const float total = static_cast<float>(pixels->width() * pixels->height());
        // Soft light changes the brightness a little: compare hues loosely.
        const float ownShare = static_cast<float>(countNear(*pixels, own, 0.25f)) / total;
        const float tintShare = static_cast<float>(countNear(*pixels, tint, 0.25f)) / total;
        auto expectShare = [](float share, float wanted) {
            if (wanted >= 0) {
                EXPECT_GE(share, wanted);
            } else {
                EXPECT_LE(share, -wanted);
            }
        };
        expectShare(ownShare, c.ownShare);
        expectShare(tintShare, c.tintShare);
        // The two shares alone would also pass for a plane of some third colour, so here every
        // pixel has to be the background.
        if (std::string(c.name) == "FloorHidden") {
            EXPECT_EQ(countNear(*pixels, BACKGROUND, 0.02f), pixels->width() * pixels->height());
        }
    }
}

}  // namespace
