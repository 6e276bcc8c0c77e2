/*
 * Checks keyframe clips from the single curve up to the asset that uses them. Curves are sampled
 * inside, on and outside their keys, and the clip builders are given input they must refuse
 * without changing the clip. The last test loads a controller through the content loader and
 * follows a state to its clip, which has to be the same object that a direct load returns.
 */
#include "engine/render/AnimationClip.h"

#include "engine/content/ContentLoader.h"
#include "engine/render/AnimatorController.h"
#include "engine/types/RegisterRenderTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

TEST(AnimationCurve, HoldsOutsideItsKeysAndInterpolatesBetweenThem) {
    const AnimationCurve curve{"Body", AnimatedProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 2}}, {1.5f, {4, 1, 0}}}};
    // In the second span, 1.25 lies (1.25 - 0.5) / 1.0 = 0.75 of the way, so x is 4 * 0.75 = 3 and
    // z is 2 * 0.25 = 0.5.
    const std::pair<float, glm::vec3> cases[] = {
        {-1.0f, {0, 0, 0}},       // before the first key
        {0.0f, {0, 0, 0}},        // on keys
        {0.5f, {0, 1, 2}},
        {1.5f, {4, 1, 0}},
        {0.25f, {0, 0.5f, 1}},    // between keys, in each span
        {1.0f, {2, 1, 1}},
        {1.25f, {3, 1, 0.5f}},
        {9.0f, {4, 1, 0}},        // after the last key
    };
    for (const auto& [seconds, expected] : cases) {
        SCOPED_TRACE(seconds);
        const glm::vec3 v = curve.sample(seconds);
        EXPECT_NEAR(v.x, expected.x, 1e-5f);
        EXPECT_NEAR(v.y, expected.y, 1e-5f);
        EXPECT_NEAR(v.z, expected.z, 1e-5f);
    }
    // A single key holds on both sides, also before its own time of 0.3.
    const AnimationCurve still{"Head", AnimatedProperty::LocalScale, {{0.3f, {2, 2, 2}}}};
    EXPECT_EQ(still.sample(0.0f), glm::vec3(2, 2, 2));
    EXPECT_EQ(still.sample(5.0f), glm::vec3(2, 2, 2));
    // Two keys at one time: a step, never a division by zero.
    const AnimationCurve step{"Arm", AnimatedProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {0.5f, {3, 0, 0}}, {1.0f, {3, 0, 0}}}};
    // At the shared time the later key wins.
    EXPECT_EQ(step.sample(0.5f), glm::vec3(3, 0, 0));
    EXPECT_NEAR(step.sample(0.25f).x, 0.5f, 1e-6f);
}

TEST(AnimationClip, BuildersRefuseWhatCannotBeSampled) {
    auto clip = AnimationClip::create("Run", 0.5f);
    // Keys are counted from 0: in the second case key 2 at 0.2 s comes before key 1 at 0.4 s. The
    // lambdas delay each call until the matcher runs it.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"[AnimationClip::addCurve] The curve on \"Body\" in clip \"Run\" has no keys", [&] { clip->addCurve({"Body"}); }},
        {"[AnimationClip::addCurve] The curve on \"Body/Arm\" in clip \"Run\" has key 2 before key 1",
         [&] { clip->addCurve({"Body/Arm", AnimatedProperty::LocalEulerAngles, {{0.0f, {}}, {0.4f, {}}, {0.2f, {}}}}); }},
        {"[AnimationClip::setLength] Clip \"Run\" needs a length above 0 seconds.", [&] { clip->setLength(0.0f); }},
    };
    for (const auto& [message, call] : cases) {
        SCOPED_TRACE(message);
        EXPECT_THAT(call, testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith(message)));
    }
    // A refused call leaves no trace: no curve was added and the length is still the one given at
    // creation.
    EXPECT_TRUE(clip->curves().empty());
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(AnimationClip, AControllerAssetNamesItsStatesClipsByContentPath) {
    // The types are registered before the loader is asked for assets of those types.
    registerRenderTypes();
    content::ContentLoader content(std::string(BORDERLINE_TESTS_DIR) + "/engine/render/content");
    auto controller = content.loadAsset<AnimatorController>("animation/Waver.json");
    const AnimatorStateDefinition* wave = controller->findState("Wave");
    ASSERT_NE(wave, nullptr);
    // The assertions stop the test here, since the lines below dereference both pointers.
    ASSERT_NE(wave->clip, nullptr);
    // Compares pointers, not contents: loading the same path again must return the clip that the
    // state already holds.
    EXPECT_EQ(wave->clip, content.loadAsset<AnimationClip>("animation/Wave.json"));  // shared, like every asset
    EXPECT_EQ(wave->speedParameter, "pace");
    EXPECT_FLOAT_EQ(wave->clip->length(), 0.8f);
    ASSERT_EQ(wave->clip->curves().size(), 2u);
    EXPECT_EQ(wave->clip->curves()[0].path, "Arm");
    EXPECT_EQ(wave->clip->curves()[0].property, AnimatedProperty::LocalEulerAngles);
    EXPECT_EQ(wave->clip->curves()[0].keys[1].value, glm::vec3(0, 0, 60));
    EXPECT_EQ(wave->clip->curves()[1].path, "");
    EXPECT_EQ(controller->findState("Still")->clip, nullptr);  // content without clips loads as before
}

}  // namespace
