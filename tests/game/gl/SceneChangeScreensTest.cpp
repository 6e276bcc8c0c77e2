// A scene change as the screen shows it: the framework's scene manager and loading screen between two
// small scenes built here, drawn frame by frame. The cover must hide both scenes for the whole load,
// the bar must grow while it lasts, and the new scene must be what is left at the end.
#include "tests/game/gl/GameFrameFixture.h"
#include "tests/game/gl/ScreenProbe.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/EventHandler.h"
#include "framework/core/TovikExtensions.h"
#include "framework/scenes/SceneEvents.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/TransitionAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Color;
using game_shots::colorAt;
using game_shots::colorDistance;
using game_shots::PixelRect;
using game_shots::rgb;
using game_shots::shareNear;
using game_shots::wholeImage;

// The checks tell these colours apart by their largest channel difference. The closest two are
// COVER and BAR_BACK, 0.29 apart in green, while the tolerances used here go no higher than 0.05,
// so no pixel can count for two of them. Keep that gap when changing one.
const Color LOBBY(0.85f, 0.35f, 0.2f, 1.0f);   // the first scene's background
const Color ARENA(0.2f, 0.7f, 0.35f, 1.0f);    // the second scene's background
const Color MARK(0.95f, 0.85f, 0.2f, 1.0f);    // a box in the middle of the second scene
// Colour comparison ignores alpha, so the 0 here matters only for drawing: the image starts out
// invisible.
const Color COVER(0.08f, 0.06f, 0.22f, 0.0f);  // the transition image; the transition raises its alpha
const Color BAR(0.3f, 0.75f, 1.0f, 1.0f);
const Color BAR_BACK(0.35f, 0.35f, 0.4f, 1.0f);
// 400 by 36 pixels, counted from the bottom-left. The label and the areas that look() samples are
// placed relative to it.
const PixelRect BAR_RECT{70, 200, 470, 236};  // where the bar and its background stand

// Hears the progress the scene manager sends, with the frame it came on.
class ProgressLog : public engine::Component {
    // Acts only on events: it subscribes when enabled and asks for no frame callbacks.
    BL_COMPONENT(ProgressLog)
public:
    struct Entry {
        std::uint64_t frame;
        float progress;
    };
    std::vector<Entry> entries;

    // Entries are kept in order of arrival, so the test can check that progress never goes back.
    void onProgress(engine::Object*, Tovik::Event<float>& e) { entries.push_back({engine::Time::frameCount(), e.data()}); }

protected:
    void onEnable() override {
        Tovik::TovikExtensions::addListener<float>(*this, Tovik::SceneEvents::SCENE_LOADING_PROGRESS,
                                                   Tovik::EventHandler<float>::bind<&ProgressLog::onProgress>(*this));
    }
    bool wantsFrameCallbacks() const override { return false; }
};

// The object gets a RectTransform as its own transform at creation, which is what rectOf relies
// on.
engine::GameObject& uiObject(const std::string& name, engine::Transform& parent, engine::Scene scene) {
    engine::GameObject& go = engine::GameObject::create(name, std::make_unique<engine::RectTransform>(), scene);
    go.transform().setParent(&parent, false);
    return go;
}

// The cast is unchecked, so pass only objects made by uiObject; one made with the plain create
// call has no such guarantee.
engine::RectTransform& rectOf(engine::GameObject& go) { return static_cast<engine::RectTransform&>(go.transform()); }

// With both anchors and the pivot at the parent's bottom-left corner, the anchored position is the
// rectangle's own corner and the size delta its full size. BAR_RECT thus gives position (70, 200)
// and size (400, 36), the same numbers look() later reads in pixels.
void place(engine::GameObject& go, const PixelRect& r) {
    engine::RectTransform& rect = rectOf(go);
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({0, 0});
    rect.setPivot({0, 0});
    rect.setAnchoredPosition({static_cast<float>(r.x0), static_cast<float>(r.y0)});
    rect.setSizeDelta({static_cast<float>(r.width()), static_cast<float>(r.height())});
}

// Anchors at opposite corners with a zero size delta make the element exactly as large as its
// parent.
void stretch(engine::GameObject& go) {
    engine::RectTransform& rect = rectOf(go);
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
}

engine::Image& image(engine::GameObject& go, const Color& color) {
    auto& image = go.addComponent<engine::Image>();
    image.setColor(color);
    return image;
}

// A solid clear colour makes the background one flat colour, so the share of the screen near it
// tells which scene is showing. The camera looks at the origin from 6 units away, which puts an
// object at the origin in the middle of the picture.
void camera(engine::Scene scene, const Color& background) {
    engine::GameObject& go = engine::GameObject::create("Camera", scene);
    go.setTag(engine::Camera::MAIN_CAMERA_TAG);
    go.transform().setPosition({0.0f, 0.0f, -6.0f});
    go.transform().lookAt(glm::vec3(0.0f));
    auto& camera = go.addComponent<engine::Camera>();
    camera.setClearFlags(engine::CameraClearFlags::SolidColor);
    camera.setBackgroundColor(background);
}

// The scene manager with its loading screen (kept across loads, as in the game scene), and a camera.
void buildLobby(engine::Scene scene) {
    engine::GameObject::create("Dispatcher", scene).addComponent<Tovik::Dispatcher>();
    engine::GameObject& root = engine::GameObject::create("SceneManager", scene);
    auto& manager = root.addComponent<Tovik::SceneManager>();
    engine::GameObject& canvas = uiObject("TransitionCanvas", root.transform(), scene);
    stretch(canvas);
    // The high sorting order is meant to keep the loading screen over whatever else is drawn.
    canvas.addComponent<engine::Canvas>().setSortingOrder(100);
    auto& agent = canvas.addComponent<Tovik::TransitionAgent>();
    // The children are made back to front: cover, bar background, fill, label. The background and
    // the fill share BAR_RECT, so the part not yet filled shows BAR_BACK.
    engine::GameObject& cover = uiObject("TransitionImage", canvas.transform(), scene);
    stretch(cover);
    engine::GameObject& back = uiObject("LoadingBarBG", canvas.transform(), scene);
    place(back, BAR_RECT);
    engine::GameObject& bar = uiObject("LoadingBar", canvas.transform(), scene);
    place(bar, BAR_RECT);
    engine::Image& fill = image(bar, BAR);
    fill.setType(engine::Image::Type::Filled);
    fill.setFillMethod(engine::Image::FillMethod::Horizontal);
    engine::GameObject& label = uiObject("ProgressText", canvas.transform(), scene);
    // The label takes y 246 to 286, which look() leaves out of its cover areas because the white
    // letters would lower the share.
    place(label, {BAR_RECT.x0, BAR_RECT.y1 + 10, BAR_RECT.x1, BAR_RECT.y1 + 50});
    auto& text = label.addComponent<engine::Text>();
    text.setText("LOADING");
    text.setFontSize(28);
    text.setColor(Color::white());
    // Two of the images are created while the arguments are evaluated, in no fixed order. That is
    // harmless, as each call touches only its own object.
    agent.setWidgets(&image(cover, COVER), &fill, &image(back, BAR_BACK), &text);
    manager.setTransitionAgent(&agent);
    engine::GameObject& listener = engine::GameObject::create("ProgressLog", scene);
    // Under the manager's root the log is kept across the load with it, and the test finds it
    // through getComponentInChildren. The test still reads it after the first scene is gone.
    listener.transform().setParent(&root.transform(), false);
    listener.addComponent<ProgressLog>();
    camera(scene, LOBBY);
}

void buildArena(engine::Scene scene) {
    camera(scene, ARENA);
    // No position is set, so the box stays at the origin the camera looks at; the last colour
    // check probes the screen centre for it. The unlit material keeps MARK free of shading.
    engine::GameObject& box = engine::GameObject::create("Box", scene);
    box.addComponent<engine::MeshFilter>(engine::MeshShapes::box(glm::vec3(2.0f)));
    auto material = engine::Material::create("Unlit/Color");
    material->setColor(MARK);
    box.addComponent<engine::MeshRenderer>(material);
}

class SceneChangeScreens : public game_shots::GameFrameTest {
protected:
    engine::LogCapture log;
};

// What one drawn frame of the change shows.
struct Seen {
    std::uint64_t frame = 0;
    float cover = 0.0f;  // share of the screen away from the bar that shows the cover
    float bar = 0.0f;    // share of the bar's rectangle that shows its fill
    float barLeft = 0.0f, barRight = 0.0f;
    float arena = 0.0f;  // share of the screen that shows the second scene's background
    float lobby = 0.0f;
};

// Measures one picture. The cover share is the lower of two areas, above y 296 and below y 180, so
// a cover missing from either one shows up. The bar is read 3 pixels inside its rectangle, x 73 to
// 467, and split at x 270 into halves: a bar filled to a quarter gives about 0.5 on the left and 0
// on the right.
Seen look(const engine::Texture& image, std::uint64_t frame) {
    // COVER with full alpha, the colour the screen has once the cover is opaque.
    const Color cover(COVER.r, COVER.g, COVER.b, 1.0f);
    const PixelRect above{0, BAR_RECT.y1 + 60, image.width(), image.height()}, below{0, 0, image.width(), BAR_RECT.y0 - 20};
    const PixelRect inner = BAR_RECT.inset(3);
    Seen s;
    s.frame = frame;
    s.cover = std::min(shareNear(image, cover, 0.03f, above), shareNear(image, cover, 0.03f, below));
    s.bar = shareNear(image, BAR, 0.05f, inner);
    const int middle = (inner.x0 + inner.x1) / 2;
    s.barLeft = shareNear(image, BAR, 0.05f, {inner.x0, inner.y0, middle, inner.y1});
    s.barRight = shareNear(image, BAR, 0.05f, {middle, inner.y0, inner.x1, inner.y1});
    s.arena = shareNear(image, ARENA, 0.03f, wholeImage(image));
    s.lobby = shareNear(image, LOBBY, 0.03f, wholeImage(image));
    return s;
}

TEST_F(SceneChangeScreens, CoverHidesTheLoadWhileTheBarFillsThenTheNewSceneShows) {
    world->setBuildList({{"Lobby", buildLobby}, {"Arena", buildArena}});
    // Must be set before the push, which is the load being watched.
    world->setAsyncLoadFrames(40);  // a load long enough to watch the bar
    world->loadScene(0);
    advance(1);
    Tovik::SceneManager* manager = Tovik::SceneManager::instance();
    ASSERT_NE(manager, nullptr);
    ProgressLog* progress = manager->getComponentInChildren<ProgressLog>();
    ASSERT_NE(progress, nullptr);

    auto lobby = shot("lobby");
    const Seen first = look(*lobby, 0);
    EXPECT_GT(first.lobby, 0.95f);
    EXPECT_LT(first.cover, 0.01f) << "the cover starts hidden";
    EXPECT_LT(first.bar, 0.01f);

    log.clear();
    const std::uint64_t pushed = engine::Time::frameCount();
    manager->pushScene("Arena");
    std::vector<Seen> frames;
    std::vector<std::pair<std::uint64_t, std::string>> lines;
    // Lines logged during the push itself come before any drawn frame, so they get the frame
    // number of the push.
    for (const std::string& line : log.texts()) lines.emplace_back(pushed, line);
    // The limit of 240 frames keeps a change that never finishes from hanging the test; the
    // assertion after the loop then reports it.
    for (int i = 0; i < 240 && manager->busy(); ++i) {
        // The log size before the frame marks where its new lines start, so each line is paired
        // with the frame that produced it.
        const std::size_t logged = log.texts().size();
        auto image = drawFrame();
        const std::uint64_t frame = engine::Time::frameCount();
        frames.push_back(look(*image, frame));
        const std::vector<std::string> texts = log.texts();
        for (std::size_t k = logged; k < texts.size(); ++k) lines.emplace_back(frame, texts[k]);
        if (i == 0) keep(*image, "covered");
        if (i == 12) keep(*image, "loading");
    }
    ASSERT_FALSE(manager->busy()) << "the change did not finish in 4 s";
    auto arena = shot("arena");
    const Seen last = look(*arena, engine::Time::frameCount());

    // The frames from the push until the screen was uncovered: covered, with the bar filling.
    const auto uncovered = std::find_if(frames.begin(), frames.end(), [](const Seen& s) { return s.cover < 0.5f; });
    // If the cover never lifts, this holds all the frames, and the later check on uncovered fails.
    const std::vector<Seen> covered(frames.begin(), uncovered);
    ASSERT_GE(covered.size(), 10u);
    int grew = 0;
    // The small allowances absorb pixel rounding. Growth counts only above 0.02, about 8 of the
    // 394 columns measured.
    for (std::size_t i = 0; i < covered.size(); ++i) {
        const Seen& s = covered[i];
        EXPECT_GT(s.cover, 0.97f) << "frame " << s.frame;
        EXPECT_LT(s.arena + s.lobby, 0.01f) << "frame " << s.frame << ": a scene shows through the cover";
        EXPECT_GE(s.barLeft + 0.02f, s.barRight) << "frame " << s.frame << ": the bar fills from the left";
        if (i > 0) {
            EXPECT_GE(s.bar + 0.01f, covered[i - 1].bar) << "frame " << s.frame << ": the bar went back";
            grew += s.bar > covered[i - 1].bar + 0.02f ? 1 : 0;
        }
    }
    EXPECT_LT(covered.front().bar, 0.25f) << "the bar starts near empty";
    EXPECT_GT(covered.back().bar, 0.95f) << "and is full before the cover lifts";
    EXPECT_GE(grew, 4) << "it fills over several frames";

    // The events, in order and on the frames the screen shows them: progress from 0 up to 1, the new
    // scene activated behind the cover, the completion, and only then the cover lifted.
    auto frameOf = [&](const std::string& prefix) -> std::optional<std::uint64_t> {
        for (const auto& [frame, text] : lines)
            if (text.rfind(prefix, 0) == 0) return frame;
        return std::nullopt;
    };
    auto indexOf = [&](const std::string& prefix) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].second.rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    const int firstProgress = indexOf("[TransitionAgent::onSceneLoadingProgress] e.data: 0");
    const int loaded = indexOf("[SceneManager::OnSceneLoaded] Arena, Mode: Single");
    const int finalProgress = indexOf("[TransitionAgent::onSceneLoadingProgress] e.data: 1");
    const int complete = indexOf("[SceneManager::onSceneLoadingComplete] Scenename: Arena Load Cost: ");
    ASSERT_GE(firstProgress, 0);
    // A missing line has index -1, which breaks this chain of comparisons, so the order checks
    // also prove that each line was logged.
    EXPECT_LT(firstProgress, loaded);
    EXPECT_LT(loaded, finalProgress);
    EXPECT_LT(finalProgress, complete);
    ASSERT_TRUE(frameOf("[SceneManager::OnSceneLoaded] Arena").has_value());
    ASSERT_TRUE(frameOf("[SceneManager::onSceneLoadingComplete]").has_value());
    // Strictly less, so at least one covered frame was drawn after the new scene became active.
    EXPECT_LT(*frameOf("[SceneManager::OnSceneLoaded] Arena"), covered.back().frame) << "activated while covered";
    ASSERT_NE(uncovered, frames.end());
    EXPECT_GE(uncovered->frame, *frameOf("[SceneManager::onSceneLoadingComplete]")) << "uncovered only once complete";

    ASSERT_FALSE(progress->entries.empty());
    EXPECT_FLOAT_EQ(progress->entries.front().progress, 0.0f);
    EXPECT_FLOAT_EQ(progress->entries.back().progress, 1.0f);
    EXPECT_GE(progress->entries.size(), 3u) << "polled while loading, then the final 1";
    for (std::size_t i = 1; i < progress->entries.size(); ++i) EXPECT_GE(progress->entries[i].progress, progress->entries[i - 1].progress);

    // At the end: the second scene, nothing of the loading screen.
    EXPECT_GT(last.arena, 0.7f);  // all but the box
    EXPECT_LT(last.cover, 0.01f);
    EXPECT_LT(last.bar, 0.01f);
    EXPECT_LT(colorDistance(colorAt(*arena, {WIDTH / 2.0f, HEIGHT / 2.0f}), MARK), 0.05f)
        << rgb(colorAt(*arena, {WIDTH / 2.0f, HEIGHT / 2.0f}));
    // last.bar sees only the fill, so an empty bar left on screen would pass it; this looks for
    // the background too.
    EXPECT_LT(shareNear(*arena, BAR_BACK, 0.03f, BAR_RECT.inset(3)), 0.01f);
}

}  // namespace
