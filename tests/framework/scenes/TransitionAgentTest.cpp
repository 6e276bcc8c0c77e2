/*
 * Checks the pacing of the simulated loading progress, first by itself and then as the agent
 * applies it to the bar. The agent tests start from the loaded main scene, cover the screen with a
 * transition, and then either send progress reports through the dispatcher or let frames pass.
 * Both paths move the same fill amount and the same current ratio. The bar has to be shown before
 * reports or frames have an effect on it, so most of these tests begin by covering the screen.
 */
#include "tests/framework/scenes/SceneTestScenes.h"

#include "framework/scenes/DefaultTransition.h"
#include "framework/scenes/FakeLoading.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using scenes_test::SceneChangeTest;

class FakeLoadingTest : public testing_support::WorldTest {};

// Each start ratio is drawn 50 times, since the step is random. The boundary belongs to the large
// steps: 0.5 leads to 0.6 to 0.65, while 0.51 leads to 0.52 to 0.54.
TEST_F(FakeLoadingTest, StepsAreLargeUpToHalfAndSmallAfter) {
    engine::Random::setSeed(7);
    struct Case {
        float ratio;
        float min, max;
    };
    for (const Case& c : {Case{0.0f, 0.1f, 0.15f}, Case{0.5f, 0.1f, 0.15f}, Case{0.51f, 0.01f, 0.03f}, Case{0.95f, 0.01f, 0.03f}}) {
        for (int i = 0; i < 50; ++i) {
            Tovik::FakeLoading fake(c.ratio);
            const float next = fake.getFakePercentage();
            // The margin of 1e-6 absorbs the rounding of the float subtraction.
            EXPECT_GE(next - c.ratio, c.min - 1e-6f) << c.ratio;
            EXPECT_LE(next - c.ratio, c.max + 1e-6f) << c.ratio;
            // The call also stores its result, so the next step would start from there.
            EXPECT_EQ(fake.currentRatio(), next);
        }
    }
}

TEST_F(FakeLoadingTest, ReadyEveryTimeUpToPointEightThenPaced) {
    Tovik::FakeLoading fake(0.8f);
    frames(10);
    EXPECT_TRUE(fake.isReady());
    EXPECT_EQ(fake.waitForSec(), 0.0f);
    EXPECT_TRUE(fake.isReady());  // no pause at 0.8
    // Just past the limit the first query still succeeds, and from then on a pause applies. The
    // second query falls at the same instant and has to fail.
    fake.updateCurrentRatio(0.81f);
    EXPECT_TRUE(fake.isReady());
    const float pause = fake.waitForSec();
    EXPECT_GE(pause, 0.016f);
    EXPECT_LE(pause, 0.05f);
    EXPECT_FALSE(fake.isReady());  // same instant
    // 0.1 s is longer than the largest pause, 0.05 s, so the result does not depend on the random
    // draw.
    seconds(0.1);
    EXPECT_TRUE(fake.isReady());
    // A successful query records its time, from which the next pause is measured.
    EXPECT_FLOAT_EQ(fake.lastTime(), static_cast<float>(engine::Time::time()));
}

// The bar as the agent drives it, outside a scene change.
class AgentTest : public SceneChangeTest {
protected:
    // The default transition calls back before transitionIn returns, so the bar is up without a
    // frame passing.
    void cover() {
        agent->transitionIn(Tovik::DefaultTransition::defaultTransition(), [this] { ++covered; });
    }
    // Sends the event from the manager's object. Dispatch runs the listeners before it returns, so
    // seen receives the value after they have changed it.
    void report(float value, float* seen = nullptr) {
        Tovik::Event<float> e(Tovik::SceneEvents::SCENE_LOADING_PROGRESS, value);
        Tovik::Dispatcher::instance()->dispatch<float>(&manager->gameObject(), e);
        if (seen) *seen = e.data();
    }
    int covered = 0;
};

// 0.3 moves the bar, 0.2 is below it and changes nothing, and 0.6 is past half and becomes 1.0.
TEST_F(AgentTest, RealReportsNeverMoveTheBarBackAndHalfFillsIt) {
    cover();
    ASSERT_EQ(covered, 1);
    report(0.3f);
    EXPECT_FLOAT_EQ(bar().fillAmount(), 0.3f);
    EXPECT_FLOAT_EQ(agent->fakeLoading().currentRatio(), 0.3f);
    report(0.2f);
    EXPECT_FLOAT_EQ(bar().fillAmount(), 0.3f);
    EXPECT_FLOAT_EQ(agent->fakeLoading().currentRatio(), 0.3f);
    float seen = 0.0f;
    report(0.6f, &seen);
    EXPECT_FLOAT_EQ(bar().fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(seen, 1.0f);  // the event itself is rewritten
    EXPECT_EQ(recorder->progress.back(), 1.0f);
    // The log carries the value as reported, before any rewriting, and also for the report that
    // did not move the bar.
    EXPECT_EQ(log.count("[TransitionAgent::onSceneLoadingProgress] e.data: 0.3"), 1);
    EXPECT_EQ(log.count("[TransitionAgent::onSceneLoadingProgress] e.data: 0.2"), 1);
    EXPECT_EQ(log.count("[TransitionAgent::onSceneLoadingProgress] e.data: 0.6"), 1);
}

// Without cover() the bar is not shown, so the event passes through unchanged and nothing is
// logged.
TEST_F(AgentTest, ReportsAreIgnoredWhileTheBarIsHidden) {
    float seen = 0.0f;
    report(0.7f, &seen);
    EXPECT_FLOAT_EQ(seen, 0.7f);
    EXPECT_EQ(log.count("[TransitionAgent::onSceneLoadingProgress] e.data: 0.7"), 0);
}

TEST_F(AgentTest, BarRacesToHalfThenCreepsAndStopsAtOne) {
    engine::Random::setSeed(3);
    cover();
    std::vector<float> fills;
    for (int i = 0; i < 300; ++i) {
        frames(1);
        fills.push_back(bar().fillAmount());
    }
    // One big step a frame until past half: at most five frames.
    EXPECT_GT(fills[4], 0.5f);
    EXPECT_GE(fills[0], 0.1f);
    EXPECT_LE(fills[0], 0.15f);
    for (std::size_t i = 1; i < fills.size(); ++i) {
        EXPECT_GE(fills[i], fills[i - 1]);
        const float step = fills[i] - fills[i - 1];
        // The previous fill decides the step size. A step from 0.48 may still be a large one that
        // crosses half, so the small limit applies from the following frame.
        if (fills[i - 1] > 0.5f) {
            EXPECT_LE(step, 0.03f + 1e-5f) << i;
        }
    }
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    EXPECT_GT(agent->fakeLoading().currentRatio(), 0.8f);
}

TEST_F(AgentTest, TransitionOutHidesBarAndStopsTheAdvance) {
    cover();
    frames(2);
    int uncovered = 0;
    agent->transitionOut(Tovik::DefaultTransition::defaultTransition(), [&] { ++uncovered; });
    EXPECT_EQ(uncovered, 1);
    // Sampled after the transition out; five more frames must leave it as it is.
    const float fill = bar().fillAmount();
    frames(5);
    EXPECT_FLOAT_EQ(bar().fillAmount(), fill);
    EXPECT_FALSE(image().enabled());
    EXPECT_FALSE(agent->showingLoadingBar());
}

// With 0.5 s each way, 0.3 s is partway and 0.6 s is past the end. Going out, the bar disappears
// at once, while the image stays enabled until it is fully transparent.
TEST_F(AgentTest, FadedCoverCallsBackOnceTheImageIsOpaque) {
    auto transition = Tovik::DefaultTransition::defaultTransition();
    transition->setTransitionInDuration(0.5f);
    transition->setTransitionOutDuration(0.5f);
    agent->transitionIn(transition, [this] { ++covered; });
    EXPECT_TRUE(image().enabled());
    EXPECT_FALSE(bar().enabled());  // the bar waits for the cover
    seconds(0.3);
    EXPECT_EQ(covered, 0);
    seconds(0.3);
    EXPECT_EQ(covered, 1);
    EXPECT_FLOAT_EQ(image().color().a, 1.0f);
    EXPECT_TRUE(bar().enabled());
    int uncovered = 0;
    agent->transitionOut(transition, [&] { ++uncovered; });
    EXPECT_FALSE(bar().enabled());
    seconds(0.3);
    EXPECT_EQ(uncovered, 0);
    EXPECT_TRUE(image().enabled());
    seconds(0.3);
    EXPECT_EQ(uncovered, 1);
    EXPECT_FLOAT_EQ(image().color().a, 0.0f);
    EXPECT_FALSE(image().enabled());
}

TEST_F(AgentTest, MissingTransitionImageIsAConfigurationError) {
    // A destroyed image has to count as one that was not set, and the error comes out of
    // transitionIn itself.
    engine::destroyImmediate(image());
    try {
        cover();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(std::string(e.what()), testing::StartsWith("[TransitionAgent::transitionIn] _transitionImage is not set"));
    }
}

TEST_F(AgentTest, NullTransitionIsACallersErrorAndChangesNothing) {
    struct Case {
        const char* method;
        bool coverFirst;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"transitionIn", false, [this] { agent->transitionIn(nullptr, [this] { ++covered; }); }},
        {"transitionOut", true, [this] { agent->transitionOut(nullptr, [this] { ++covered; }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // transitionOut starts from a covered screen, so that a wrongly hidden image or bar would
        // show up. The state is sampled after this, with covered already at 1.
        if (c.coverFirst) cover();
        const bool imageShown = image().enabled();
        const bool barShown = bar().enabled();
        const int calls = covered;
        try {
            c.call();
            // Records the failure without leaving the test, so the state checks below and the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_THAT(std::string(e.what()), testing::StartsWith(std::string("[TransitionAgent::") + c.method + "] "));
            EXPECT_THAT(std::string(e.what()), testing::HasSubstr("DefaultTransition::defaultTransition()"));
        }
        EXPECT_EQ(image().enabled(), imageShown);
        EXPECT_EQ(bar().enabled(), barShown);
        EXPECT_EQ(covered, calls);
    }
}

}  // namespace
