/*
 * Checks how the render module gathers cameras, renderers and lights into a frame and hands it to
 * a backend once per world tick. Two backends are used: the null backend, which clears targets and
 * keeps a record of the last frame, and a recording one that counts calls and paints targets in a
 * known colour. Creating components only fills the world; nothing is drawn until module() has
 * added the module and frames() has run. Reading a render texture's pixels goes back through the
 * current backend.
 */
#include "engine/render/Camera.h"
#include "engine/render/FrameShown.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"

#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

// Counts what it is handed and fills targets with a colour of its own, as a real backend would.
class RecordingBackend : public RenderBackend {
public:
    // The counter grows over the whole run, while names and sizes describe the latest frame only.
    // Names are copied out, so they stay readable whatever happens to the cameras later.
    void draw(const RenderFrame& frame) override {
        ++frames;
        cameraNames.clear();
        for (const Camera* c : frame.cameras) cameraNames.push_back(c->gameObject().name());
        renderers = frame.renderers.size();
        lights = frame.lights.size();
    }
    // Green is used by no camera here, so a green pixel proves that the read went through this
    // backend.
    void readBack(RenderTexture& target) override {
        ++readBacks;
        target.fill(Color::green());
    }
    int frames = 0, readBacks = 0;
    std::vector<std::string> cameraNames;
    std::size_t renderers = 0, lights = 0;
};

class RenderModuleTest : public testing_support::WorldTest {
protected:
    // The first call adds the module and later calls return the same one. Until then a world has
    // no module and its frames are not shown.
    RenderModule& module() { return world->moduleOrAdd<RenderModule>(); }
    MeshRenderer& boxAt(const char* name, int layer) {
        GameObject& go = GameObject::create(name);
        go.setLayer(layer);
        go.addComponent<MeshFilter>(MeshShapes::box());
        return go.addComponent<MeshRenderer>();
    }
};

// Work that only feeds the picture asks whether the frame is drawn; the answer follows the module within a frame.
TEST_F(RenderModuleTest, AFrameIsShownOnlyWhileAModuleDraws) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    // The order matters: each case works on the module as the previous one left it, and the first
    // is only true while no module exists.
    const std::vector<Case> cases = {
        {"no module", [] {}, false},
        {"a module, drawing by default", [&] { module(); }, true},
        {"told not to draw", [&] { module().setDrawing(false); }, false},
        {"drawing again", [&] { module().setDrawing(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        frames(1);
        EXPECT_EQ(frameShown(), c.shown);
    }
}

TEST_F(RenderModuleTest, NullBackendClearsTargetsToTheBackgroundAndReadBackSeesIt) {
    // Width and height differ, so the far corner (7, 3) would be out of range if the two were
    // swapped.
    auto target = RenderTexture::create(8, 4);
    EXPECT_EQ(target->readPixels()->getPixel(7, 3), Color::clear());  // fresh, nothing drawn yet

    Camera& camera = GameObject::create("shot").addComponent<Camera>();
    camera.setTargetTexture(target);
    camera.setClearFlags(CameraClearFlags::SolidColor);
    camera.setBackgroundColor(Color::red());
    module();
    frames(1);
    auto pixels = target->readPixels();
    EXPECT_EQ(pixels->width(), 8);
    EXPECT_EQ(pixels->getPixel(0, 0), Color::red());
    EXPECT_EQ(pixels->getPixel(7, 3), Color::red());

    // A camera that only clears depth leaves what was there.
    camera.setBackgroundColor(Color::blue());
    camera.setClearFlags(CameraClearFlags::Depth);
    frames(1);
    // Starts at 1 x 1 to show that readPixels() resizes the texture it is given. The pixel is
    // still red although the background is blue by now, so no colour clear took place.
    Texture into(1, 1);
    target->readPixels(into);
    EXPECT_EQ(into.width(), 8);
    EXPECT_EQ(into.getPixel(3, 2), Color::red());
}

TEST_F(RenderModuleTest, NullBackendRecordsCamerasByDepthAndWhatEachCanSee) {
    boxAt("ground", 0);
    boxAt("group", 9);
    boxAt("hidden", 9).setEnabled(false);
    // This camera is created first but has the higher depth, so finding it second below proves
    // sorting by depth and not by creation.
    Camera& all = GameObject::create("all").addComponent<Camera>();
    all.setDepth(2);
    Camera& groupsOnly = GameObject::create("groups only").addComponent<Camera>();
    groupsOnly.setCullingMask(1u << 9);
    groupsOnly.setDepth(-1);
    module();
    frames(3);
    // The cast relies on the null backend being the default when none has been set. Two of the
    // three boxes are counted, as the disabled one is left out; the mask 1 << 9 then leaves only
    // the one on layer 9.
    auto& backend = static_cast<NullRenderBackend&>(module().backend());
    EXPECT_EQ(backend.framesDrawn(), 3u);
    EXPECT_EQ(backend.lastRendererCount(), 2u);
    ASSERT_EQ(backend.lastFrame().size(), 2u);
    EXPECT_EQ(backend.lastFrame()[0].camera, &groupsOnly);
    EXPECT_EQ(backend.lastFrame()[0].visibleRenderers, 1u);
    EXPECT_EQ(backend.lastFrame()[1].camera, &all);
    EXPECT_EQ(backend.lastFrame()[1].visibleRenderers, 2u);
}

TEST_F(RenderModuleTest, AnotherBackendGetsTheFrameAndServesReadBack) {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move, because the module owns the backend afterwards. The reference must
    // not be used once another backend is set.
    RecordingBackend& recording = *backend;
    module().setBackend(std::move(backend));
    GameObject::create("main").addComponent<Camera>();
    boxAt("box", 0);
    GameObject& line = GameObject::create("aim");
    line.addComponent<LineRenderer>();
    GameObject::create("sun").addComponent<Light>();
    GameObject& off = GameObject::create("off");
    off.addComponent<Light>();
    off.setActive(false);
    frames(2);
    EXPECT_EQ(recording.frames, 2);
    EXPECT_EQ(recording.cameraNames, std::vector<std::string>{"main"});
    // The box and the line both count as renderers. Of the two lights, the one on the inactive
    // object is skipped.
    EXPECT_EQ(recording.renderers, 2u);
    EXPECT_EQ(recording.lights, 1u);

    // A run nobody watches hands the backend nothing, and picks up again when drawing is back on.
    module().setDrawing(false);
    frames(3);
    EXPECT_EQ(recording.frames, 2);
    module().setDrawing(true);
    frames(1);
    EXPECT_EQ(recording.frames, 3);

    // No camera draws into this target, so its colour can come only from the one readBack() that
    // readPixels() triggers.
    auto target = RenderTexture::create(2, 2);
    EXPECT_EQ(target->readPixels()->getPixel(1, 1), Color::green());
    EXPECT_EQ(recording.readBacks, 1);

    module().setBackend(nullptr);  // back to the null backend
    EXPECT_NE(dynamic_cast<NullRenderBackend*>(&module().backend()), nullptr);
}

TEST(RenderTexture, RejectsBadSizes) {
    EXPECT_THAT([] { RenderTexture(0, 4); }, testing::ThrowsMessage<std::invalid_argument>(testing::HasSubstr("[RenderTexture::RenderTexture] A render target needs a size of at least 1 x 1")));
    EXPECT_THAT([] { RenderTexture(4, 4, 8); }, testing::ThrowsMessage<std::invalid_argument>(testing::HasSubstr("[RenderTexture::RenderTexture] Depth bits")));
    // Zero depth bits are allowed and mean a target without depth, while 8 is refused above.
    EXPECT_EQ(RenderTexture(4, 2, 0).depthBits(), 0);
}

}  // namespace
