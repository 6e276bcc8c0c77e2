// The first frame's shader variants warmed up on helper contexts: which draws a frame makes, and that the
// frame drawn after the helpers is the frame the backend draws alone.
#include "engine/render/gl/GlWarmUp.h"

#include "tests/engine/gl/GlFrameFixture.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Shader.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

using namespace engine;
using gl::ProgramKind;
using gl::WarmDraw;
using gl::WarmTexture;

// The class adds shorthands to the shared fixture: a material with one float set, a cube wearing
// it, and a canvas holding one graphic. The first test draws nothing; it gathers the frame's
// contents and checks the list that warmDrawsOf makes of them. The second builds one scene in two
// worlds, one after the other, drawn first by the plain backend and then by the backend wrapped in
// GlWarmUpBackend, and compares the two pictures.
class GlWarmUp : public testing_support::GlFrameTest {
protected:
    std::shared_ptr<Material> material(const std::string& shader, const std::string& floatName = "", float value = 0.0f) {
        auto m = Material::create(shader);
        if (!floatName.empty()) m->setFloat(floatName, value);
        return m;
    }
    // Every call makes a new box mesh at the origin, so two cubes can share a variant without
    // sharing a mesh.
    MeshRenderer& mesh(std::shared_ptr<Material> m) { return makeMesh("Cube", MeshShapes::box(), std::move(m)); }
    // Each call makes another canvas and runs the callback at once, so the order of calls is the
    // order in which the canvases are created.
    void canvasWith(const std::function<void(GameObject&)>& add) {
        add(testing_support::makeCanvasRect("Graphic", {18.0f, 33.0f}, {60.0f, 30.0f}));
    }
    // Only the kind and the blending are compared. Two draws that differ in texture or instancing
    // look alike here, so duplicates are searched for separately.
    static bool has(const std::vector<WarmDraw>& draws, ProgramKind kind, bool blended) {
        return std::any_of(draws.begin(), draws.end(), [&](const WarmDraw& d) { return d.kind == kind && d.blended == blended; });
    }
};

TEST_F(GlWarmUp, AFrameNamesEachDistinctVariantItDrawsOnce) {
    makeCamera({0.0f, 3.0f, -6.0f});
    mesh(material("Standard"));
    mesh(material("Standard"));  // the same variant again
    auto textured = material("Standard");
    // Unequal sides make a swap of width and height show up in the comparison below.
    auto image = Texture::create(96, 64, Color::white());
    image->setWrapMode(TextureWrapMode::Repeat);
    textured->setTexture("_MainTex", image);
    mesh(textured);
    mesh(material("Borderline/Land", "_NoseThreshold", 0.0f));       // wholly one colour: the plain variant
    mesh(material("Borderline/Land", "_NoseThreshold", 0.5f));       // blending: the noisy one
    mesh(material("Borderline/Floor", "_NoseAlphaThreshold", 1.0f)); // dissolved past its last cut: never drawn
    mesh(material("Borderline/CooldownRing"));                       // always blended
    GameObject& line = GameObject::create("Line");
    line.addComponent<LineRenderer>().setPositions({{0, 0, 0}, {1, 0, 0}});
    canvasWith([](GameObject& go) { go.addComponent<Image>().setColor(Color::white()); });
    canvasWith([](GameObject& go) {
        auto& text = go.addComponent<Text>();
        text.setFont(Font::load(Font::DEFAULT_FONT_PATH));
        text.setText("Go");
    });

    // The list is taken from the current world without running a frame, so everything must have
    // been added by now.
    const std::vector<WarmDraw> draws = gl::warmDrawsOf(RenderModule::gatherFrame());
    // Starting j after i compares each pair once and no draw with itself.
    for (std::size_t i = 0; i < draws.size(); ++i)
        for (std::size_t j = i + 1; j < draws.size(); ++j) EXPECT_FALSE(draws[i] == draws[j]) << "draws " << i << " and " << j << " are one variant";

    // Three Standard cubes went in; the two without a texture must have become one entry.
    const auto lit = std::count_if(draws.begin(), draws.end(), [](const WarmDraw& d) { return d.kind == ProgramKind::Lit; });
    EXPECT_EQ(lit, 2) << "untextured and textured";
    const auto texturedLit = std::find_if(draws.begin(), draws.end(), [](const WarmDraw& d) { return d.kind == ProgramKind::Lit && !d.untextured; });
    // Stops the test before the iterator is dereferenced, which must not happen at the end of the
    // list. The next check does the same for the optional texture.
    ASSERT_NE(texturedLit, draws.end());
    ASSERT_TRUE(texturedLit->main.has_value());
    EXPECT_EQ(*texturedLit->main, (WarmTexture{WarmTexture::Kind::Image, 96, 64, true, true}));
    EXPECT_TRUE(texturedLit->instanced);
    EXPECT_TRUE(texturedLit->culled);
    EXPECT_TRUE(has(draws, ProgramKind::LandPlain, false));
    EXPECT_TRUE(has(draws, ProgramKind::Land, false));
    EXPECT_FALSE(std::any_of(draws.begin(), draws.end(), [](const WarmDraw& d) {
        return d.kind == ProgramKind::Floor || d.kind == ProgramKind::FloorPlain;
    })) << "a floor that draws nothing compiles nothing";
    EXPECT_TRUE(has(draws, ProgramKind::CooldownRing, true));
    const auto streamed = std::find_if(draws.begin(), draws.end(), [](const WarmDraw& d) { return d.kind == ProgramKind::VertexColor; });
    ASSERT_NE(streamed, draws.end());
    EXPECT_FALSE(streamed->instanced);
    EXPECT_TRUE(streamed->blended);
    // Canvases come last, in their order: the white image, then the glyphs.
    ASSERT_GE(draws.size(), 2u);
    // The size check above matters for the index as well: the size is unsigned, and with a single
    // draw the subtraction would wrap to a huge number.
    EXPECT_EQ(draws[draws.size() - 2].kind, ProgramKind::Ui);
    EXPECT_FALSE(draws[draws.size() - 2].main.has_value());
    EXPECT_EQ(draws.back().kind, ProgramKind::Ui);
    // An empty optional is unequal to any value, so this also fails when the text's draw has no
    // texture.
    EXPECT_EQ(draws.back().main, (WarmTexture{WarmTexture::Kind::Glyphs}));
}

// Helpers that ran (Always, whatever the cache holds) leave the window's context as it was: the frame
// after them is pixel for pixel the frame of the backend alone.
TEST_F(GlWarmUp, TheFrameAfterTheHelpersIsTheBackendsOwn) {
    // The objects go into whichever world is current when this is called, so two calls give the
    // same scene in two worlds.
    auto build = [&] {
        makeCamera({0.0f, 3.0f, -6.0f});
        makeSun({0.3f, -1.0f, 0.4f});
        auto textured = material("Standard");
        auto image = Texture::create(8, 8, Color(0.9f, 0.3f, 0.2f, 1.0f));
        textured->setTexture("_MainTex", image);
        mesh(textured);
        auto sea = material("Borderline/Sea");
        makeMesh("Sea", MeshShapes::plane(20.0f, 20.0f, 1), sea, {0.0f, -1.0f, 0.0f});
        // An alpha of 0.7 lets the 3D view show through the image, so a change in either would
        // alter the pixels under it.
        canvasWith([](GameObject& go) { go.addComponent<Image>().setColor(Color(0.2f, 0.4f, 0.9f, 0.7f)); });
    };
    build();
    const std::shared_ptr<Texture> alone = frame();

    // The old world must be gone before the next is made. Assigning straight over it would
    // construct the second while the first still exists, which World refuses by throwing.
    world.reset();
    world = std::make_unique<World>();
    Screen::setSize(WIDTH, HEIGHT);
    auto gl = std::make_unique<GlRenderBackend>();
    // The fixture's pointer went stale with the old world. It is aimed at the inner backend before
    // ownership moves on, because frame() reads the screen through it.
    backend = gl.get();
    auto warm = std::make_unique<gl::GlWarmUpBackend>(*window, std::move(gl), gl::GlWarmUpBackend::When::Always);
    // Taken before the module receives the backend; it stays good as long as this world does.
    gl::GlWarmUpBackend& warmUp = *warm;
    world->addModule<RenderModule>(std::move(warm));
    build();
    const std::shared_ptr<Texture> warmed = frame();

    // Without a helper having run, equal pictures would say nothing about the helpers.
    EXPECT_GE(warmUp.helpersUsed(), 1);
    // The scene has not changed since the frame, so gathering it again gives the list to count
    // against.
    EXPECT_EQ(warmUp.warmedDraws(), static_cast<int>(gl::warmDrawsOf(RenderModule::gatherFrame()).size()));
    // The raw pixel data must be equal, with no tolerance for rounding.
    EXPECT_EQ(alone->rawData(), warmed->rawData()) << "the helpers changed the window's picture";
}

}  // namespace
