// The first land's throw hint: its timeline, and the shipped game headless, where a hand presses on one
// of the player's groups, pulls back with the aim line showing and lets go, over and over, until the
// player's first throw, and never again after it; no other land has it.
#include "tests/game/support/HeadlessGame.h"

#include "game/battle/AIController.h"
#include "game/battle/ControlGroup.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/hud/ControlPanelController.h"
#include "game/tutorial/ThrowHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using game_test::HeadlessGame;
using Pose = ThrowHint::Pose;

constexpr float PRESS_START = ThrowHint::PAUSE + ThrowHint::APPEAR;
constexpr float PULL_START = PRESS_START + ThrowHint::PRESS;
constexpr float LET_GO_START = PULL_START + ThrowHint::PULL + ThrowHint::HOLD;
constexpr int CYCLE_FRAMES = static_cast<int>(ThrowHint::CYCLE * 60.0f + 0.5f);

// ---------------------------------------------------------------------------------------------- timeline

struct PoseCase {
    const char* name;
    float t;
    Pose expected;
};

class ThrowHintTimeline : public testing::TestWithParam<PoseCase> {};

TEST_P(ThrowHintTimeline, ThePoseAtEachMomentOfAShowing) {
    const PoseCase& c = GetParam();
    const Pose pose = ThrowHint::poseAt(c.t);
    EXPECT_NEAR(pose.alpha, c.expected.alpha, 1e-3f);
    EXPECT_NEAR(pose.approach, c.expected.approach, 1e-3f);
    EXPECT_NEAR(pose.press, c.expected.press, 1e-3f);
    EXPECT_NEAR(pose.pull, c.expected.pull, 1e-3f);
    EXPECT_EQ(pose.aiming, c.expected.aiming);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ThrowHintTimeline,
    testing::Values(PoseCase{"Pausing", ThrowHint::PAUSE * 0.5f, {0.0f, 0.0f, 0.0f, 0.0f, false}},
                    PoseCase{"HalfFadedIn", ThrowHint::PAUSE + ThrowHint::APPEAR * 0.5f, {0.5f, 0.5f, 0.0f, 0.0f, false}},
                    PoseCase{"HalfPressed", PRESS_START + ThrowHint::PRESS * 0.5f, {1.0f, 0.0f, 0.5f, 0.0f, false}},
                    PoseCase{"HalfPulled", PULL_START + ThrowHint::PULL * 0.5f, {1.0f, 0.0f, 1.0f, 0.5f, true}},
                    PoseCase{"Holding", PULL_START + ThrowHint::PULL + ThrowHint::HOLD * 0.5f, {1.0f, 0.0f, 1.0f, 1.0f, true}},
                    PoseCase{"HalfLetGo", LET_GO_START + ThrowHint::LET_GO * 0.5f, {0.5f, 0.0f, 0.5f, 1.0f, false}},
                    PoseCase{"NextShowingPausesAgain", ThrowHint::CYCLE + ThrowHint::PAUSE * 0.5f, {0.0f, 0.0f, 0.0f, 0.0f, false}},
                    PoseCase{"NextShowingHalfPulled", ThrowHint::CYCLE + PULL_START + ThrowHint::PULL * 0.5f,
                             {1.0f, 0.0f, 1.0f, 0.5f, true}}),
    [](const testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

// Eased in and out: every change starts and ends slowly, runs one way, and the showing ends where the
// next begins, so the repeats join without a jump.
TEST(ThrowHintTimelineShape, EveryChangeIsEasedAndTheShowingsJoin) {
    struct Channel {
        const char* name;
        float start, length;
        std::function<float(const Pose&)> value;
    };
    const Channel channels[] = {
        {"fade in", ThrowHint::PAUSE, ThrowHint::APPEAR, [](const Pose& p) { return p.alpha; }},
        {"press", PRESS_START, ThrowHint::PRESS, [](const Pose& p) { return p.press; }},
        {"pull", PULL_START, ThrowHint::PULL, [](const Pose& p) { return p.pull; }},
        {"fade out", LET_GO_START, ThrowHint::LET_GO, [](const Pose& p) { return 1.0f - p.alpha; }},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        auto at = [&](float share) { return c.value(ThrowHint::poseAt(c.start + c.length * share)); };
        EXPECT_NEAR(at(0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(at(1.0f), 1.0f, 1e-3f);
        const float first = at(0.05f) - at(0.0f), middle = at(0.525f) - at(0.475f), last = at(1.0f) - at(0.95f);
        EXPECT_LT(first, middle * 0.25f) << "starts slowly";
        EXPECT_LT(last, middle * 0.25f) << "ends slowly";
        for (int i = 1; i <= 20; ++i) EXPECT_GE(at(static_cast<float>(i) / 20.0f), at(static_cast<float>(i - 1) / 20.0f) - 1e-6f);
    }
    const Pose end = ThrowHint::poseAt(ThrowHint::CYCLE - 1e-4f), start = ThrowHint::poseAt(0.0f);
    EXPECT_NEAR(end.alpha, start.alpha, 1e-3f);
    EXPECT_FALSE(end.aiming);
}

// ---------------------------------------------------------------------------------------------- shipped game

ThrowHint* activeHint() { return engine::findObjectOfType<ThrowHint>(); }

glm::vec2 toScreen(const glm::vec3& world) {
    const glm::vec3 s = engine::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
}

LevelItem& landInPlay() { return *LevelManager::instance()->currentLevelHandler()->currentLevelItem(); }

// The opponent's throws bump the player's groups about; the lessons here are watched without it (gone
// with its throw already scheduled).
void benchTheOpponent() {
    if (AIController* ai = engine::findObjectOfType<AIController>()) engine::destroyImmediate(ai->gameObject());
}

engine::LineRenderer& hintLine(const ThrowHint& hint) { return *hint.gameObject().getComponent<engine::LineRenderer>(); }

// Frame by frame, until `done` holds after a frame; false when `frames` pass first.
bool runUntil(HeadlessGame& game, const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        game.runFrames(1);
        if (done()) return true;
    }
    return false;
}

// What the hint showed on each frame of a stretch of play.
struct Frame {
    Pose pose;
    glm::vec2 fingertip;
    glm::vec2 groupOnScreen;
    ControlGroup* target;
    bool fingertipOnTarget;  // a press there would pick the target, as the player's press picks a group
    std::vector<glm::vec3> line;
};

// The group a press at a screen point meets, as the player's controller looks for it.
const engine::Transform* groupUnder(glm::vec2 screen) {
    const auto hit = engine::Physics::raycast(engine::Camera::main()->screenPointToRay(screen), GroupController::GROUP_RAY_LENGTH,
                                              1 << GroupController::GROUP_LAYER);
    return hit ? hit->transform.get() : nullptr;
}

std::vector<Frame> watch(HeadlessGame& game, const ThrowHint& hint, int frames) {
    std::vector<Frame> seen;
    for (int i = 0; i < frames; ++i) {
        game.runFrames(1);
        ControlGroup* target = hint.target();
        seen.push_back({hint.pose(), hint.fingertip(), target ? toScreen(target->transform().position()) : glm::vec2(-1.0f), target,
                        target && groupUnder(hint.fingertip()) == &target->transform(), hintLine(hint).worldPositions()});
    }
    return seen;
}

// The frames on which a showing begins (the hand was hidden the frame before).
std::vector<int> showingStarts(const std::vector<Frame>& frames) {
    std::vector<int> starts;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i].pose.alpha > 0.0f && frames[i - 1].pose.alpha == 0.0f) starts.push_back(static_cast<int>(i));
    return starts;
}

TEST(ThrowHintOnTheShippedGame, TheHandPressesAGroupPullsBackWithTheAimLineLetsGoAndRepeats) {
    HeadlessGame game("throw-hint-cycle");
    ASSERT_TRUE(game.startBattle());
    ASSERT_TRUE(landInPlay().isTutorial());
    benchTheOpponent();
    ThrowHint* hint = activeHint();
    ASSERT_NE(hint, nullptr) << "the tutorial land in battle shows its hint";
    const glm::vec3 forward = hint->transform().forward();

    const std::vector<Frame> frames = watch(game, *hint, 2 * CYCLE_FRAMES + 30);
    // It waits a moment after the fight starts, then shows once a cycle.
    for (int i = 0; i < static_cast<int>(ThrowHint::PAUSE * 60.0f) - 2; ++i) EXPECT_EQ(frames[i].pose.alpha, 0.0f) << "frame " << i;
    const std::vector<int> starts = showingStarts(frames);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], CYCLE_FRAMES, 1);

    int pressed = 0, pulling = 0, idleLines = 0;
    float lastPull = 0.0f, lastY = 0.0f;
    for (const Frame& f : frames) {
        if (f.pose.alpha == 0.0f || !f.target) {
            idleLines += f.line.empty() ? 0 : 1;
            continue;
        }
        EXPECT_EQ(f.target->groupType(), GroupType::Player);
        if (f.pose.press > 0.95f && f.pose.pull < 0.01f) {
            // Pressed down on the group, where a press picks it.
            ++pressed;
            EXPECT_TRUE(f.fingertipOnTarget) << "(" << f.fingertip.x << ", " << f.fingertip.y << ")";
            EXPECT_LT(glm::distance(f.fingertip, f.groupOnScreen), 20.0f);
        }
        if (!f.pose.aiming) {
            idleLines += f.line.empty() ? 0 : 1;
            lastPull = 0.0f;
            lastY = static_cast<float>(engine::Screen::height());
            continue;
        }
        if (f.pose.pull < 0.05f) continue;
        ++pulling;
        // The line from the group, forward (away from the finger), as long as the pull; the finger behind
        // the group, lower on the screen, and lower the further it pulls.
        ASSERT_EQ(f.line.size(), 2u);
        const glm::vec3 group = f.target->transform().position();
        const glm::vec3 aim = f.line[1] - f.line[0];
        EXPECT_LT(glm::distance(f.line[0], group), 1e-3f);
        EXPECT_NEAR(glm::dot(glm::normalize(aim), forward), 1.0f, 1e-3f);
        EXPECT_NEAR(glm::length(aim), 9.0f * f.pose.pull, 1e-2f);
        EXPECT_LT(f.fingertip.y, f.groupOnScreen.y);
        EXPECT_GT(toScreen(f.line[1]).y, f.groupOnScreen.y) << "the line runs up the screen, away from the finger";
        if (f.pose.pull > lastPull) {
            EXPECT_LT(f.fingertip.y, lastY + 1e-3f) << "the further the pull, the lower the finger";
        }
        lastPull = f.pose.pull;
        lastY = f.fingertip.y;
    }
    EXPECT_GE(pressed, 2) << "a press in each showing";
    EXPECT_GT(pulling, 2 * static_cast<int>(ThrowHint::PULL * 60.0f * 0.8f)) << "a pull in each showing";
    EXPECT_EQ(idleLines, 0) << "no line outside the pull";
    EXPECT_EQ(GroupController::throwCount(), 0) << "the hand throws nothing";
    for (const auto& ref : landInPlay().groups())
        if (ref) {
            EXPECT_LT(glm::length(ref->getComponent<engine::Rigidbody>()->velocity()), 1e-3f) << ref->gameObject().name();
        }
}

TEST(ThrowHintOnTheShippedGame, APressThroughTheHandReachesTheGroupAndThePlayersFirstThrowEndsTheHintForGood) {
    HeadlessGame game("throw-hint-first-throw");
    ASSERT_TRUE(game.startBattle());
    benchTheOpponent();
    ThrowHint* hint = activeHint();
    ASSERT_NE(hint, nullptr);
    GroupController* controller = engine::findObjectOfType<GroupController>();
    ASSERT_NE(controller, nullptr);
    engine::ScriptedInputDriver& finger = game.input();

    // A press on bare ground while the hand shows: it goes at once, and comes back once the finger lifts.
    ASSERT_TRUE(runUntil(game, [&] { return hint->pose().alpha > 0.99f; }, CYCLE_FRAMES));
    finger.pointerDown(finger.nextFrame(), {20.0f, static_cast<float>(engine::Screen::height()) - 200.0f});
    game.runFrames(1);
    EXPECT_FALSE(controller->isSelected());
    EXPECT_FALSE(hint->showing());
    EXPECT_EQ(hintLine(*hint).positionCount(), 0);
    game.runFrames(CYCLE_FRAMES);
    EXPECT_FALSE(hint->showing()) << "not while the finger is down";
    finger.pointerUp(finger.nextFrame());
    ASSERT_TRUE(runUntil(game, [&] { return hint->showing(); }, CYCLE_FRAMES + 2));

    // Watch a showing: where the hand presses, where it pulls to, the line it draws.
    ASSERT_TRUE(runUntil(game, [&] { return hint->pose().press > 0.95f; }, CYCLE_FRAMES));
    ControlGroup* group = hint->target();
    ASSERT_NE(group, nullptr);
    const glm::vec2 press = hint->fingertip();
    ASSERT_TRUE(runUntil(game, [&] { return hint->pose().pull > 0.99f; }, CYCLE_FRAMES));
    const glm::vec2 pulled = hint->fingertip();
    const std::vector<glm::vec3> shownLine = hintLine(*hint).worldPositions();
    ASSERT_EQ(shownLine.size(), 2u);

    // Then copy it in the next showing: press through the hand while it presses there.
    ASSERT_TRUE(runUntil(game, [&] { return !hint->showing(); }, CYCLE_FRAMES));
    ASSERT_TRUE(runUntil(game, [&] { return hint->pose().press > 0.95f; }, CYCLE_FRAMES));
    ASSERT_EQ(hint->target(), group);
    ASSERT_LT(glm::distance(hint->fingertip(), press), 0.5f);
    for (const engine::RaycastResult& hit : engine::EventSystem::current()->raycastAll(press))
        EXPECT_EQ(hit.gameObject->getComponentInParent<ThrowHint>(), nullptr) << "the hand took the press: " << hit.gameObject->name();
    finger.pointerDown(finger.nextFrame(), press);
    game.runFrames(1);
    ASSERT_TRUE(controller->isSelected()) << "the press at the hand's point picked no group";
    EXPECT_EQ(controller->selectedGroup(), &group->transform());
    EXPECT_FALSE(hint->showing());
    for (int i = 1; i <= 10; ++i) finger.pointerMove(finger.nextFrame() + static_cast<std::uint64_t>(i - 1), press + (pulled - press) * (static_cast<float>(i) / 10.0f));
    // The aim line follows the finger only in frames that are drawn: draw these, as the window would.
    auto& render = game.world().moduleOrAdd<engine::RenderModule>();
    render.setDrawing(true);
    game.runFrames(10);
    render.setDrawing(false);
    // The player's own line is the one the hand showed.
    const std::vector<glm::vec3> playersLine = controller->getComponent<engine::LineRenderer>()->worldPositions();
    ASSERT_EQ(playersLine.size(), 2u);
    EXPECT_LT(glm::distance(playersLine[0], shownLine[0]), 1e-3f);
    EXPECT_LT(glm::distance(playersLine[1], shownLine[1]), 0.05f);
    finger.pointerUp(finger.nextFrame());
    game.runFrames(1);
    ASSERT_EQ(GroupController::throwCount(), 1);
    EXPECT_GT(group->getComponent<engine::Rigidbody>()->velocity().z, 30.0f) << "it flies forward, over toward the line";

    // Gone for good: not in the rest of this fight...
    for (int i = 0; i < 3 * CYCLE_FRAMES; ++i) {
        game.runFrames(1);
        ASSERT_FALSE(hint->showing()) << "frame " << i;
        ASSERT_EQ(hintLine(*hint).positionCount(), 0);
    }
    EXPECT_TRUE(hint->retired());

    // ...nor when the first land comes round again in the same run: the fight won, then the save reset
    // from the developer panel, which loads the game scene again with the first land to play.
    ASSERT_EQ(game.playBattle(false).winner, Teams::PLAYER);
    ControlPanelController* panel = engine::findObjectOfType<ControlPanelController>();
    ASSERT_NE(panel, nullptr);
    panel->resetSave();
    ASSERT_EQ(GameManager::gameState(), GameState::MAP_VIEW);
    ASSERT_TRUE(game.startBattle());
    ASSERT_TRUE(landInPlay().isTutorial());
    benchTheOpponent();
    ThrowHint* again = activeHint();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, hint) << "a new scene";
    bool ready = false;
    for (const auto& ref : landInPlay().groups()) ready = ready || (ref && ref->groupType() == GroupType::Player && ref->canMove());
    ASSERT_TRUE(ready) << "a ready group it could show the throw on";
    for (int i = 0; i < 2 * CYCLE_FRAMES; ++i) {
        game.runFrames(1);
        ASSERT_FALSE(again->showing()) << "frame " << i;
        ASSERT_EQ(hintLine(*again).positionCount(), 0);
    }
}

TEST(ThrowHintOnTheShippedGame, TheSecondLandHasNoHint) {
    HeadlessGame game("throw-hint-second-land");
    ASSERT_EQ(game.playBattle(false).winner, Teams::PLAYER) << "the tutorial";
    ASSERT_TRUE(game.startBattle());
    ASSERT_FALSE(landInPlay().isTutorial());
    for (int i = 0; i < 2 * CYCLE_FRAMES; ++i) {
        game.runFrames(1);
        ASSERT_EQ(activeHint(), nullptr) << "frame " << i;
        for (const engine::Canvas* canvas : engine::Canvas::rootCanvasesInDrawOrder())
            ASSERT_NE(canvas->gameObject().name(), "Hint Canvas") << "frame " << i;
    }
}

// The hand is a readable size and stays on the screen through a whole showing, upright or on its side.
struct ScreenCase {
    const char* name;
    int width, height;
};

class ThrowHintOnScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(ThrowHintOnScreen, TheHandAndItsLineStayOnTheScreenAtAReadableSize) {
    const ScreenCase& c = GetParam();
    HeadlessGame game(std::string("throw-hint-screen-") + c.name);
    engine::Screen::setSize(c.width, c.height);
    ASSERT_TRUE(game.startBattle());
    benchTheOpponent();
    ThrowHint* hint = activeHint();
    ASSERT_NE(hint, nullptr);
    engine::GameObject* pointer = nullptr;
    for (engine::RectTransform* rect : hint->gameObject().getComponentsInChildren<engine::RectTransform>())
        if (rect->gameObject().name() == "Pointer") pointer = &rect->gameObject();
    ASSERT_NE(pointer, nullptr);
    const auto& rect = *engine::rectTransformOf(*pointer);
    int shown = 0;
    for (int i = 0; i < CYCLE_FRAMES; ++i) {
        game.runFrames(1);
        if (!hint->showing()) continue;
        ++shown;
        const std::array<glm::vec3, 4> corners = rect.getWorldCorners();
        const float height = corners[1].y - corners[0].y;
        EXPECT_GT(height, 90.0f) << "frame " << i;
        EXPECT_LT(height, 180.0f) << "frame " << i;
        for (const glm::vec3& corner : corners) {
            EXPECT_GE(corner.x, 0.0f);
            EXPECT_GE(corner.y, 0.0f);
            EXPECT_LE(corner.x, static_cast<float>(c.width));
            EXPECT_LE(corner.y, static_cast<float>(c.height));
        }
        for (const glm::vec3& end : hintLine(*hint).worldPositions()) {
            const glm::vec2 s = toScreen(end);
            EXPECT_TRUE(s.x > 0.0f && s.y > 0.0f && s.x < static_cast<float>(c.width) && s.y < static_cast<float>(c.height))
                << "the line's end at (" << s.x << ", " << s.y << ")";
        }
    }
    EXPECT_GT(shown, static_cast<int>((ThrowHint::CYCLE - ThrowHint::PAUSE) * 60.0f) - 3);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ThrowHintOnScreen,
                         testing::Values(ScreenCase{"Portrait", 540, 960}, ScreenCase{"Landscape", 960, 540}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
