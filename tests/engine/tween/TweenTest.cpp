/*
 * Tests tweens by running the world frame by frame and recording what their callbacks receive. A
 * test starts a tween through the static Tween calls, gives it the callbacks of a Trace, and then
 * compares the number of steps, the values and the completions with the frame count: at 60 Hz, 0.5
 * s is 30 steps. Each tween belongs to an owner object and ends with it, without further
 * callbacks. Tweens advance in the order they were started, and much of what is expected of kills
 * made inside a callback follows from that order. The handle returned at the start is how a test
 * changes or kills a tween, and it must do nothing once that tween has ended.
 */
#include "engine/tween/Tween.h"
#include "engine/tween/TweenEngine.h"

#include "tests/support/WorldFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Time;
using engine::Tween;
using engine::TweenHandle;

// One frame of the 60 Hz test clock as the engine sees it (a float).
const double FRAME = static_cast<double>(static_cast<float>(1.0 / 60.0));

// What a tween's callbacks saw: every value with the frame it came in, and the completions.
struct Trace {
    std::vector<float> values;
    std::vector<std::uint64_t> stepFrames;
    int completions = 0;
    // Number of steps seen when the completion ran, which shows that the completion came after the
    // last step and not before it.
    std::size_t stepsAtCompletion = 0;

    // The returned callback holds a pointer to this Trace, so the Trace must stay where it is for
    // as long as the tween can still step.
    engine::TweenStepCallback step() {
        return [this](float v) {
            values.push_back(v);
            stepFrames.push_back(Time::frameCount());
        };
    }
    engine::TweenCallback complete() {
        return [this] {
            ++completions;
            stepsAtCompletion = values.size();
        };
    }
};

class TweenTest : public testing_support::WorldTest {
protected:
    // Initialised after the base fixture, so the world exists by the time the object is created.
    // It serves as an owner that lives through the whole test.
    GameObject& owner = GameObject::create("Owner");
    engine::TweenEngine& tweens() { return Tween::engine(); }
};

// Gives the owner tests a component to pass, as a tween can belong to a component as well as to a
// game object.
struct Marker : engine::Component {
    BL_COMPONENT(Marker)
};

// ---------------------------------------------------------------- values, delay, completion

TEST_F(TweenTest, StepsFollowTheEaseAndEndExactlyOnTheLastFrame) {
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InBack, Ease::InExpo, Ease::OutBounce}) {
        SCOPED_TRACE(std::string(engine::easing::name(ease)));
        Trace trace;
        Tween::to(owner, 2.0f, 10.0f, 0.5f, trace.step()).setEase(ease).onComplete(trace.complete());
        // Ten frames more than the tween needs, so a step too many would show up in the count.
        frames(40);
        ASSERT_EQ(trace.values.size(), 30u);  // 0.5 s at 60 Hz
        // Step k is compared at t = k / 30; with the linear ease step 15 gives 2 + 8 x 0.5 = 6.
        // The last step is left out because it must equal the end value exactly, not just closely.
        for (std::size_t k = 1; k < 30; ++k) {
            const float t = static_cast<float>(k * FRAME / 0.5);
            EXPECT_NEAR(trace.values[k - 1], 2.0f + 8.0f * engine::easing::evaluate(ease, t), 1e-4f) << "step " << k;
        }
        EXPECT_EQ(trace.values.back(), 10.0f);
        EXPECT_EQ(trace.completions, 1);
        EXPECT_EQ(trace.stepsAtCompletion, 30u) << "the completion runs right after the last step";
    }
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadUntilChangedForLaterTweens) {
    EXPECT_EQ(Tween::defaultEase(), Ease::OutQuad);
    Trace before, after;
    Tween::to(owner, 0.0f, 1.0f, 1.0f, before.step());
    Tween::setDefaultEase(Ease::Linear);
    Tween::to(owner, 0.0f, 1.0f, 1.0f, after.step());
    frames(15);
    // A quarter of the way through, out-quad has reached 1 - 0.75 x 0.75 = 0.4375 and linear 0.25,
    // far enough apart to tell which ease each tween uses.
    const double t = 15 * FRAME;
    EXPECT_NEAR(before.values.back(), 1 - (1 - t) * (1 - t), 1e-5) << "a started tween keeps the ease it started with";
    EXPECT_NEAR(after.values.back(), t, 1e-5);
}

TEST_F(TweenTest, DelayHoldsTheFirstStepAndThenRunsTheFullDuration) {
    Trace trace;
    Tween::to(owner, 3.0f, 5.0f, 0.25f, trace.step()).setEase(Ease::Linear).setDelay(0.25f).onComplete(trace.complete());
    int called = 0;
    Tween::delayedCall(owner, 0.5f, [&] { ++called; }).setDelay(0.25f);  // waits delay + seconds
    // The delay of 0.25 s is 15 frames. The tween therefore takes its first step in frame 15 and
    // ends in frame 30, and the delayed call, at 0.25 + 0.5 s, is due in frame 45.
    frames(14);
    EXPECT_TRUE(trace.values.empty());
    frames(1);
    ASSERT_EQ(trace.values.size(), 1u);
    EXPECT_NEAR(trace.values[0], 3.0f, 1e-4f) << "the step at the end of the delay shows the start value";
    frames(14);
    EXPECT_EQ(trace.completions, 0);
    frames(1);
    EXPECT_EQ(trace.completions, 1);
    EXPECT_EQ(trace.values.back(), 5.0f);
    frames(14);
    EXPECT_EQ(called, 0);
    frames(1);
    EXPECT_EQ(called, 1);
    // One more second, to show that neither callback runs again.
    frames(60);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(trace.completions, 1);
}

TEST_F(TweenTest, EndsOnTheFrameThatReachesTheDurationAtAnyFrameRate) {
    // Float frame deltas land just above or just below 1/rate; neither may cost an extra frame.
    for (int rate : {30, 50, 60, 90, 144}) {
        SCOPED_TRACE(rate);
        Trace trace;
        int called = 0;
        Tween::to(owner, 0.0f, 1.0f, 1.0f, trace.step()).onComplete(trace.complete());
        Tween::delayedCall(owner, 1.0f, [&] { ++called; });
        // One tick short of a second, so nothing may have ended yet. The tick after the loop must
        // end both the tween and the call, with exactly one step per tick.
        for (int i = 0; i < rate - 1; ++i) world->tick(1.0 / rate);
        EXPECT_EQ(trace.completions, 0);
        EXPECT_EQ(called, 0);
        world->tick(1.0 / rate);
        EXPECT_EQ(trace.completions, 1);
        EXPECT_EQ(called, 1);
        EXPECT_EQ(trace.values.size(), static_cast<std::size_t>(rate));
    }
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstStep) {
    Trace trace;
    // The only step delivers the end value; the start value 1 is never shown.
    Tween::to(owner, 1.0f, 4.0f, 0.0f, trace.step()).onComplete(trace.complete());
    frames(3);
    EXPECT_EQ(trace.values, std::vector<float>{4.0f});
    EXPECT_EQ(trace.completions, 1);
}

TEST_F(TweenTest, CompletionRunsOnceEvenWhenKilledAfterwards) {
    Trace trace;
    TweenHandle h = Tween::to(owner, 0.0f, 1.0f, 0.1f, trace.step()).onComplete(trace.complete());
    frames(10);
    EXPECT_EQ(trace.completions, 1);
    EXPECT_FALSE(h.isActive());
    // The tween ended after 6 frames, so the handle is stale. Neither the kill nor the new
    // settings may have an effect; the 100 would make a wrongly accepted completion stand out.
    h.kill(true);
    h.setDelay(1.0f).onComplete([&] { trace.completions += 100; });
    frames(30);
    EXPECT_EQ(trace.completions, 1);
    EXPECT_EQ(trace.values.size(), 6u);
}

// ---------------------------------------------------------------- time scale

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    Trace scaled, unscaled;
    Tween::to(owner, 0.0f, 1.0f, 1.0f, scaled.step()).setEase(Ease::Linear).onComplete(scaled.complete());
    Tween::to(owner, 0.0f, 1.0f, 0.5f, unscaled.step()).setUnscaled().onComplete(unscaled.complete());
    int realCall = 0, gameCall = 0;
    Tween::delayedCall(owner, 0.5f, [&] { ++realCall; });
    // Delayed calls run on unscaled time unless told otherwise, so this one has to be switched to
    // the game clock.
    Tween::delayedCall(owner, 0.5f, [&] { ++gameCall; }).setUnscaled(false);
    frames(6);
    const float stood = scaled.values.back();
    Time::setTimeScale(0.0f);
    // Sixty real frames are enough for the unscaled tween and for the first call, which need 30
    // each. The scaled ones stay at their 6 frames.
    frames(60);
    EXPECT_EQ(scaled.values.back(), stood) << "a scaled tween stands still at time scale 0";
    EXPECT_EQ(scaled.completions, 0);
    EXPECT_EQ(unscaled.completions, 1);
    EXPECT_EQ(realCall, 1) << "delayed calls run on unscaled time";
    EXPECT_EQ(gameCall, 0);
    Time::setTimeScale(1.0f);
    // Brings the scaled tween to 6 + 53 = 59 frames, one short of its end.
    frames(53);
    EXPECT_EQ(scaled.completions, 0);
    frames(1);  // 6 + 54 scaled frames: the second it runs
    EXPECT_EQ(scaled.completions, 1);
    EXPECT_EQ(gameCall, 1);
}

// ---------------------------------------------------------------- owners

TEST_F(TweenTest, DestroyedOwnerDropsItsTweensWithoutCallbacks) {
    enum class How { Immediate, EndOfFrame, OwnerComponent };
    const struct {
        How how;
        // Steps expected after the three frames that run before the owner goes.
        std::size_t extraSteps;  // destroy() in a frame lets the rest of that frame run
    } cases[]{{How::Immediate, 0}, {How::EndOfFrame, 1}, {How::OwnerComponent, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        GameObject& go = GameObject::create("Doomed");
        // Both branches are cast to the common base because the conditional operator needs one
        // type. In the component case only the component is destroyed and its game object stays.
        engine::Object& who = c.how == How::OwnerComponent ? static_cast<engine::Object&>(go.addComponent<Marker>())
                                                           : static_cast<engine::Object&>(go);
        Trace trace;
        Tween::to(who, 0.0f, 1.0f, 0.5f, trace.step()).onComplete(trace.complete());
        int called = 0;
        // Due in frame 12, well after the owner is gone in frame 3 or 4, so it must never run.
        Tween::delayedCall(who, 0.2f, [&] { ++called; });
        frames(3);
        // Calls destroy() from inside a frame, through a call owned by an object that survives.
        // The object lives on until the frame ends, and so the tween still gets its fourth step.
        if (c.how == How::EndOfFrame) Tween::delayedCall(owner, 0.0f, [&] { engine::destroy(go); });  // next frame
        else engine::destroyImmediate(who);
        frames(60);
        EXPECT_EQ(trace.values.size(), 3 + c.extraSteps);
        EXPECT_EQ(trace.completions, 0);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(tweens().activeCount(), 0u);
    }
}

TEST_F(TweenTest, OwnerDestroyedInItsOwnStepStopsThatTween) {
    // Immediately on the last step: the completion must not run. Deferred mid-way: no later frame steps.
    const struct {
        bool immediate;
        std::size_t atStep;
        std::size_t expectedSteps;
    } cases[]{{true, 30, 30}, {false, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.immediate ? "immediate" : "deferred");
        GameObject& go = GameObject::create("SelfDestroying");
        Trace trace, bystander;
        // The callback destroys the owner of the very tween that is calling it. Step 30 is the
        // last of the 0.5 s, so in the immediate case only the completion is left to suppress.
        Tween::to(go, 0.0f, 1.0f, 0.5f, [&](float v) {
            trace.values.push_back(v);
            if (trace.values.size() != c.atStep) return;
            if (c.immediate) engine::destroyImmediate(go);
            else engine::destroy(go);
        }).onComplete(trace.complete());
        Tween::to(owner, 0.0f, 1.0f, 0.5f, bystander.step()).onComplete(bystander.complete());
        frames(40);
        EXPECT_EQ(trace.values.size(), c.expectedSteps);
        EXPECT_EQ(trace.completions, 0);
        EXPECT_EQ(bystander.completions, 1) << "other tweens of the same advance are unaffected";
    }
}

TEST_F(TweenTest, SceneReloadDropsEverythingTheOldSceneScheduled) {
    // The builder runs on each load, so the second load creates a new panel with the same name.
    // The tweens must stay tied to the old object and not carry over to its namesake.
    world->setBuildList({{"Game", [](engine::Scene) { GameObject::create("Panel"); }}});
    world->loadScene(0);
    GameObject& kept = GameObject::create("Kept");
    // Takes this object out of the scene's lifetime, so its delayed call must survive the reload
    // and run once.
    engine::dontDestroyOnLoad(kept);
    GameObject* panel = GameObject::find("Panel");
    ASSERT_NE(panel, nullptr);
    Trace trace;
    int oldSceneCalls = 0, keptCalls = 0;
    Tween::to(*panel, 0.0f, 1.0f, 1.0f, trace.step()).onComplete(trace.complete());
    Tween::delayedCall(*panel, 0.5f, [&] { ++oldSceneCalls; });
    Tween::delayedCall(kept, 0.5f, [&] { ++keptCalls; });
    frames(2);
    world->loadScene(0);
    // Two seconds, longer than the tween and both calls would need, so whatever wrongly survived
    // the reload would have shown itself.
    frames(120);
    EXPECT_EQ(trace.values.size(), 2u);
    EXPECT_EQ(trace.completions, 0);
    EXPECT_EQ(oldSceneCalls, 0);
    EXPECT_EQ(keptCalls, 1);
}

// ---------------------------------------------------------------- kill

TEST_F(TweenTest, KillStopsWhereItStandsOrCompletes) {
    const struct {
        const char* name;
        bool complete;
        int framesBefore;  // 3 frames are still inside the 0.1 s delay
        std::vector<float> tail;  // the values the kill leaves behind, after the frames before it
        int completions;
    } cases[]{
        {"stand", false, 10, {}, 0},
        {"complete", true, 10, {8.0f}, 1},
        {"complete during delay", true, 3, {8.0f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        TweenHandle h = Tween::to(owner, 4.0f, 8.0f, 1.0f, trace.step()).setDelay(0.1f).onComplete(trace.complete());
        // The delay is 6 frames. After 10 frames the tween has stepped in frames 6 to 10, five
        // values; after 3 frames it has none.
        frames(c.framesBefore);
        const std::vector<float> before = trace.values;
        // Completing sends the end value 8 through the step callback once and then runs the
        // completion, even if the delay is not over. A plain kill adds nothing.
        h.kill(c.complete);
        EXPECT_FALSE(h.isActive());
        frames(90);
        std::vector<float> expected = before;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(trace.values, expected);
        EXPECT_EQ(trace.completions, c.completions);
    }
}

TEST_F(TweenTest, KillingADelayedCallRunsItOnlyWhenCompleting) {
    int stood = 0, completed = 0;
    TweenHandle a = Tween::delayedCall(owner, 1.0f, [&] { ++stood; });
    TweenHandle b = Tween::delayedCall(owner, 1.0f, [&] { ++completed; });
    frames(10);
    a.kill();
    b.kill(true);
    // Checked before another frame runs: kill(true) makes the call itself and does not leave it
    // for the next advance.
    EXPECT_EQ(completed, 1);
    frames(90);
    EXPECT_EQ(stood, 0);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillAllOfOneOwnerLeavesTheOthers) {
    GameObject& other = GameObject::create("Other");
    Trace mine1, mine2, theirs;
    Tween::to(owner, 0.0f, 1.0f, 1.0f, mine1.step()).onComplete(mine1.complete());
    Tween::to(owner, 0.0f, 1.0f, 1.0f, mine2.step()).onComplete(mine2.complete());
    Tween::to(other, 0.0f, 1.0f, 1.0f, theirs.step()).onComplete(theirs.complete());
    frames(5);
    // Returns the number of tweens killed. Each of the two gets its end value as a sixth step
    // after the five it had.
    EXPECT_EQ(Tween::killAll(owner, true), 2);
    EXPECT_EQ(mine1.values.back(), 1.0f);
    EXPECT_EQ(mine2.completions, 1);
    EXPECT_EQ(theirs.completions, 0);
    frames(5);
    EXPECT_EQ(mine1.values.size(), 6u);
    EXPECT_EQ(theirs.values.size(), 10u);
    EXPECT_EQ(Tween::killAll(), 1);
    frames(60);
    EXPECT_EQ(theirs.values.size(), 10u);
    EXPECT_EQ(theirs.completions, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillAllCompletingRunsEachCompletionOnceAndSparesTweensTheyStart) {
    Trace a, b, follow;
    Tween::to(owner, 0.0f, 2.0f, 1.0f, a.step()).onComplete([&] {
        // complete() builds the callback and the second pair of parentheses calls it at once,
        // which counts the completion for a.
        a.complete()();
        Tween::to(owner, 0.0f, 1.0f, 0.5f, follow.step()).onComplete(follow.complete());
    });
    Tween::to(owner, 0.0f, 3.0f, 1.0f, b.step()).onComplete(b.complete());
    frames(2);
    // The completion of a starts a new tween while the kill is still going through the others.
    // That one must be neither killed nor counted, so the result is 2 and one tween stays active.
    EXPECT_EQ(Tween::killAll(true), 2);
    EXPECT_EQ(a.values.back(), 2.0f);
    EXPECT_EQ(b.values.back(), 3.0f);
    EXPECT_EQ(a.completions + b.completions, 2);
    EXPECT_EQ(tweens().activeCount(), 1u) << "the follow-up started by a completion runs on";
    frames(30);
    EXPECT_EQ(follow.completions, 1);
}

TEST_F(TweenTest, HandleOfAnEndedTweenNeverTouchesTheTweenThatReusesItsRecord) {
    // With zero duration it ends in the first frame, which frees its record for the next tween.
    TweenHandle old = Tween::to(owner, 0.0f, 1.0f, 0.0f, [](float) {});
    frames(1);
    Trace trace;
    TweenHandle fresh = Tween::to(owner, 0.0f, 1.0f, 0.5f, trace.step()).onComplete(trace.complete());
    // Both handles point at the same slot, so the slot alone cannot tell them apart; the old
    // handle has to be recognised as outdated in another way.
    ASSERT_EQ(old.id().slot, fresh.id().slot) << "the test needs the record to be reused";
    // If these settings reached the new tween, the 5 s delay would keep it from finishing in the
    // 30 frames below, and the 100 would spoil the count.
    old.setDelay(5.0f).setEase(Ease::InExpo).onComplete([&] { trace.completions += 100; });
    old.kill();
    EXPECT_TRUE(fresh.isActive());
    frames(30);
    EXPECT_EQ(trace.completions, 1);
    EXPECT_EQ(trace.values.size(), 30u);
}

// ---------------------------------------------------------------- callbacks during the advance

TEST_F(TweenTest, TweensStartedFromCallbacksTakeTheirFirstStepNextFrame) {
    Trace chained, burst;
    std::uint64_t completedAt = 0;
    Tween::to(owner, 0.0f, 1.0f, 0.1f, [](float) {}).onComplete([&] {
        completedAt = Time::frameCount();
        Tween::to(owner, 0.0f, 1.0f, 0.1f, chained.step()).onComplete(chained.complete());
    });
    // A step that starts enough tweens to grow the pool, then keeps using its own captures.
    std::vector<int> seen;
    // Only the starting value for the copy in the lambda below; this variable itself stays 0.
    int tick = 0;
    // tick and label live inside the stored callback. Starting 700 tweens from within it may move
    // the engine's storage, and the line after the loop would then read lost captures if the
    // running callback moved too.
    Tween::to(owner, 0.0f, 1.0f, 0.2f, [&, tick, label = 7](float) mutable {
        if (++tick == 2)
            for (int i = 0; i < 700; ++i) Tween::to(owner, 0.0f, 1.0f, 0.05f, burst.step());
        seen.push_back(label * 100 + tick);
    });
    // The first tween ends in frame 6, so the chained one steps from 7 to 12. The 700 are started
    // in frame 2, step first in frame 3 and take 3 steps each.
    frames(20);
    ASSERT_EQ(completedAt, 6u);
    ASSERT_FALSE(chained.stepFrames.empty());
    EXPECT_EQ(chained.stepFrames.front(), 7u);
    EXPECT_EQ(chained.completions, 1);
    ASSERT_EQ(seen.size(), 12u);
    // 7 x 100 + 2: the label is still intact right after the 700 starts, and the last entry shows
    // that the counter went on to 12.
    EXPECT_EQ(seen[1], 702);
    EXPECT_EQ(seen.back(), 712);
    EXPECT_EQ(burst.values.size(), 700u * 3u);
    EXPECT_EQ(burst.stepFrames.front(), 3u);
}

TEST_F(TweenTest, KillFromACallbackTakesEffectWithinTheSameAdvance) {
    Trace earlier, self, later, bystander;
    TweenHandle earlierHandle = Tween::to(owner, 0.0f, 1.0f, 1.0f, earlier.step()).onComplete(earlier.complete());
    // Declared before the tweens because the callback captures them by reference and reads them
    // only in its third step, when both have been assigned.
    TweenHandle selfHandle;
    TweenHandle laterHandle;
    selfHandle = Tween::to(owner, 0.0f, 1.0f, 1.0f, [&](float v) {
        self.values.push_back(v);
        // Kills in the third frame only. By then the earlier tween has stepped three times and the
        // later one twice, and those counts must stay as they are.
        if (self.values.size() != 3) return;
        earlierHandle.kill();  // already stepped this frame
        laterHandle.kill();    // not yet stepped this frame
        selfHandle.kill();
    }).onComplete(self.complete());
    laterHandle = Tween::to(owner, 0.0f, 1.0f, 1.0f, later.step()).onComplete(later.complete());
    Tween::to(owner, 0.0f, 1.0f, 1.0f, bystander.step()).onComplete(bystander.complete());
    // A tween that kills itself on its last step: where it stands means no completion.
    Trace lastStep;
    TweenHandle lastStepHandle;
    lastStepHandle = Tween::to(owner, 0.0f, 1.0f, 0.05f, [&](float v) {
        lastStep.values.push_back(v);
        // The exact comparison works because the last step delivers the end value itself. 0.05 s
        // is 3 frames, so this happens in the third step.
        if (v == 1.0f) lastStepHandle.kill();
    }).onComplete(lastStep.complete());
    frames(60);
    EXPECT_EQ(bystander.values.size(), 60u) << "the kills must not shift, skip or repeat anyone else's step";
    EXPECT_EQ(bystander.completions, 1);
    frames(10);
    EXPECT_EQ(earlier.values.size(), 3u);
    EXPECT_EQ(self.values.size(), 3u);
    EXPECT_EQ(later.values.size(), 2u);
    EXPECT_EQ(earlier.completions + self.completions + later.completions, 0);
    EXPECT_EQ(lastStep.values.size(), 3u);
    EXPECT_EQ(lastStep.completions, 0);
}

TEST_F(TweenTest, KillAllFromACallbackStopsEveryoneIncludingTheCaller) {
    Trace first, caller, last;
    int called = 0;
    Tween::to(owner, 0.0f, 1.0f, 1.0f, first.step()).onComplete(first.complete());
    // Ends in frame 3 and kills its own tween too. The count comes after the kill, so the
    // callback's captures must still be valid while it finishes.
    Tween::to(owner, 0.0f, 1.0f, 0.05f, caller.step()).onComplete([&] { Tween::killAll(); ++caller.completions; });
    Tween::to(owner, 0.0f, 1.0f, 1.0f, last.step()).onComplete(last.complete());
    Tween::delayedCall(owner, 1.0f, [&] { ++called; });
    frames(3);
    EXPECT_EQ(caller.completions, 1);
    frames(90);
    // Started before the caller, so it had already stepped in frame 3; the one started after it is
    // stopped at two steps.
    EXPECT_EQ(first.values.size(), 3u);
    EXPECT_EQ(last.values.size(), 2u) << "stopped before its step in the frame of the kill";
    EXPECT_EQ(first.completions + last.completions + called, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillCompletingItselfFromItsStepCompletesOnce) {
    Trace trace;
    TweenHandle h;
    // The step with the end value that the kill runs asks for the kill again: it must not recurse.
    h = Tween::to(owner, 0.0f, 5.0f, 1.0f, [&](float v) {
        trace.values.push_back(v);
        // The fourth step asks for completion, which calls this function again with 5 as the fifth
        // value. The condition holds there too, and that second request must do nothing.
        if (trace.values.size() >= 4) h.kill(true);
    }).onComplete(trace.complete());
    frames(80);
    ASSERT_EQ(trace.values.size(), 5u);
    EXPECT_EQ(trace.values.back(), 5.0f);
    EXPECT_EQ(trace.completions, 1);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheAdvanceGoesOn) {
    Trace thrower, other;
    Tween::to(owner, 0.0f, 1.0f, 0.1f, [&](float v) {
        thrower.values.push_back(v);
        if (thrower.values.size() == 2) throw std::runtime_error("[Test::step] bad step");
    }).onComplete(thrower.complete());
    Tween::to(owner, 0.0f, 1.0f, 0.1f, other.step()).onComplete(other.complete());
    frames(10);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "[Test::step] bad step"), 1);
    // A step that throws does not end its tween: all six steps of the 0.1 s arrive and the
    // completion runs, and the tween after it in the same frame is not skipped.
    EXPECT_EQ(thrower.values.size(), 6u);
    EXPECT_EQ(thrower.completions, 1);
    EXPECT_EQ(other.values.size(), 6u);
}

// ---------------------------------------------------------------- arguments and resources

TEST_F(TweenTest, InvalidArgumentsThrowNamingTheCall) {
    GameObject& dead = GameObject::create("Dead");
    engine::destroyImmediate(dead);
    // Each call must fail with a message that starts with the name of the engine function that
    // refused it. Not a number needs a case of its own, as a test for less than zero lets it
    // through. The delay and ease cases start a valid tween first and fail only on the setting.
    const struct {
        const char* prefix;
        std::function<void()> call;
    } cases[]{
        {"[TweenEngine::startTween]", [&] { Tween::to(owner, 0, 1, -1.0f, [](float) {}); }},
        {"[TweenEngine::startTween]", [&] { Tween::to(owner, 0, 1, std::nanf(""), [](float) {}); }},
        {"[TweenEngine::startTween]", [&] { Tween::to(owner, 0, 1, 1.0f, nullptr); }},
        {"[TweenEngine::startCall]", [&] { Tween::delayedCall(owner, -0.5f, [] {}); }},
        {"[TweenEngine::setDelay]", [&] { Tween::to(owner, 0, 1, 1.0f, [](float) {}).setDelay(-1.0f); }},
        {"[TweenEngine::setEase]", [&] { Tween::to(owner, 0, 1, 1.0f, [](float) {}).setEase(static_cast<Ease>(99)); }},
        {"[TweenEngine::start]", [&] { Tween::delayedCall(dead, 1.0f, [] {}); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.prefix;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.prefix, 0), 0u) << e.what();
        }
    }
}

TEST_F(TweenTest, CapturesAreReleasedOnceWhateverEndsTheTween) {
    // The use count of this pointer tells how many copies of the callbacks still exist, as each
    // copy holds one reference.
    auto token = std::make_shared<int>(0);
    GameObject& doomed = GameObject::create("Doomed");
    auto hold = [token](float) {};
    auto holdDone = [token] {};
    Tween::to(owner, 0, 1, 0.05f, hold).onComplete(holdDone);           // completes
    Tween::to(owner, 0, 1, 5.0f, hold).onComplete(holdDone).kill();      // killed
    Tween::to(doomed, 0, 1, 5.0f, hold).onComplete(holdDone);           // owner destroyed
    Tween::delayedCall(owner, 0.01f, holdDone);                         // called
    Tween::to(owner, 0, 1, 50.0f, hold).onComplete(holdDone);           // still running at the end
    // The token and the two lambdas, two captures for each of the three live tweens, one for the call:
    // the killed tween let go of its captures at once.
    EXPECT_EQ(token.use_count(), 3 + 2 * 3 + 1);
    // Releases the two captures of that tween without running them. The frames after it finish the
    // short tween and the delayed call, which takes the count from 10 to 5.
    engine::destroyImmediate(doomed);
    frames(10);
    EXPECT_EQ(token.use_count(), 3 + 2) << "only the running tween still holds its captures";
    // Destroying the world must let go of the tween that is still running, leaving the token and
    // the two local lambdas.
    world.reset();
    EXPECT_EQ(token.use_count(), 3);
}

// ---------------------------------------------------------------- property forms

TEST_F(TweenTest, GetterFormStartsFromThePropertyAtItsFirstStep) {
    float alpha = 1.0f;
    // The getter is read at the first step and not here, so the fade starts from whatever value
    // the property has when the delay is over.
    Tween::fadeAlpha(owner, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f)
        .setEase(Ease::Linear)
        .setDelay(0.25f);
    frames(5);
    alpha = 0.6f;  // someone else moves it during the delay
    // Frame 15 is the end of the delay, and its step writes the start value. That is 0.6, where a
    // start value read at creation would have put alpha back to 1.
    frames(10);
    EXPECT_NEAR(alpha, 0.6f, 1e-5f);
    // Half of the 0.5 s has passed, so the linear fade from 0.6 to 0 stands at 0.3.
    frames(15);
    EXPECT_NEAR(alpha, 0.3f, 1e-4f);
    frames(15);
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(TweenTest, VectorFormsFollowTheEaseIncludingOvershoot) {
    glm::vec2 anchor{10.0f, -4.0f};
    Tween::toVec2(owner, [&] { return anchor; }, [&](glm::vec2 v) { anchor = v; }, glm::vec2{20.0f, 4.0f}, 1.0f)
        .setEase(Ease::OutBack);
    float maxX = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Keeps the largest x seen. From 10 to 20 the overshoot of 10 % gives 10 + 10 x 1.1 = 21
        // between frames 34 and 35, close enough to a frame for the tolerance below.
        maxX = std::max(maxX, anchor.x);
        const double p = engine::easing::evaluate(Ease::OutBack, static_cast<float>((i + 1) * FRAME));
        ASSERT_NEAR(anchor.y, -4.0 + 8.0 * p, 1e-3) << "frame " << i + 1;
    }
    EXPECT_NEAR(maxX, 21.0f, 0.01f) << "out-back carries 10 % past the end";
    EXPECT_EQ(anchor, (glm::vec2{20.0f, 4.0f}));
}

TEST_F(TweenTest, MoveAndScaleDriveLocalPlacementAndOwnTheTransform) {
    GameObject& parent = GameObject::create("Parent");
    // Far from the origin, so that a move in world space by mistake could not give the expected
    // numbers.
    parent.transform().setLocalPosition({100.0f, 0.0f, 0.0f});
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
    Tween::move(child.transform(), {3.0f, 2.0f, -1.0f}, 0.5f).setEase(Ease::Linear);
    Tween::scale(child.transform(), {3.0f, 3.0f, 3.0f}, 0.5f).setEase(Ease::Linear);
    // Half of the 0.5 s: x goes from 1 to 3 and stands at 2, z from 3 to -1 and stands at 1, and
    // the scale from 1 to 3 is at 2. The parent adds 100 to the world position.
    frames(15);
    const glm::vec3 halfway = child.transform().localPosition();
    EXPECT_NEAR(halfway.x, 2.0f, 1e-4f);
    EXPECT_NEAR(halfway.z, 1.0f, 1e-4f);
    EXPECT_NEAR(child.transform().localScale().y, 2.0f, 1e-4f);
    EXPECT_NEAR(child.transform().position().x, 102.0f, 1e-3f) << "the move is in the parent's space";
    frames(15);
    EXPECT_EQ(child.transform().localPosition(), (glm::vec3{3.0f, 2.0f, -1.0f}));
    EXPECT_EQ(child.transform().localScale(), glm::vec3(3.0f));

    Tween::move(child.transform(), {0.0f, 0.0f, 0.0f}, 1.0f);
    frames(2);
    EXPECT_EQ(tweens().activeCount(), 1u);
    // Destroying the object takes its transform along, and with it the move that the transform
    // owns.
    engine::destroyImmediate(child);
    frames(2);
    EXPECT_EQ(tweens().activeCount(), 0u) << "the transform is the owner";
}

}  // namespace
