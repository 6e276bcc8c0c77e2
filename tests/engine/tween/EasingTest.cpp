/*
 * Compares the engine's float easing curves with formulas computed in double. The table in
 * curves() pairs each ease with its formula, and the first two tests walk it to check sample
 * points and both ends. The other tests look at what a general comparison could miss: the exact
 * height of the overshoot, the landings of the bounce, and the exception for a value outside the
 * enum.
 */
#include "engine/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::easing::evaluate;

// The textbook forms, in double, written independently of the engine's float code.
constexpr double S = 1.70158;

// Four parabolas of equal steepness, each shifted to its own low point. Since n is d squared, the
// first reaches 1 at t = 1/d. The second has its low point 0.75 at 1.5/d and is back at 0.25 +
// 0.75 = 1 at 2/d; the other two meet 1 in the same way, the last at t = 1.
double bounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * std::pow(t - 1.5 / d, 2) + 0.75;
    if (t < 2.5 / d) return n * std::pow(t - 2.25 / d, 2) + 0.9375;
    return n * std::pow(t - 2.625 / d, 2) + 0.984375;
}

struct Curve {
    Ease ease;
    std::function<double(double)> formula;
};

// Built once, on the first call. A new ease needs a row here, or the size check in the first test
// fails.
const std::vector<Curve>& curves() {
    static const std::vector<Curve> all{
        {Ease::Linear, [](double t) { return t; }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return 1 - std::pow(1 - t, 2); }},
        {Ease::InOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
        {Ease::InBack, [](double t) { return (S + 1) * t * t * t - S * t * t; }},
        {Ease::OutBack, [](double t) { return 1 + (S + 1) * std::pow(t - 1, 3) + S * std::pow(t - 1, 2); }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0.0 : std::pow(2.0, 10 * (t - 1)); }},
        {Ease::OutExpo, [](double t) { return t == 1 ? 1.0 : 1 - std::pow(2.0, -10 * t); }},
        {Ease::OutBounce, bounceOut},
    };
    return all;
}

TEST(Easing, EveryCurveMatchesItsFormulaAtSamplePoints) {
    // The points reach each arc of the bounce: 0.36 lies just before the first landing at about
    // 0.364, 0.5 falls in the second arc, 0.75 in the third and 0.95 in the last.
    const std::vector<double> samples{0.0, 0.05, 0.1, 0.25, 0.3, 0.36, 0.5, 0.6, 0.75, 0.8, 0.9, 0.95, 0.99, 1.0};
    // Stops the test at once, as the loop below would pass without noticing an ease that has no
    // row.
    ASSERT_EQ(curves().size(), static_cast<std::size_t>(engine::easing::COUNT)) << "a curve has no formula here";
    for (const Curve& c : curves()) {
        for (double t : samples) {
            EXPECT_NEAR(evaluate(c.ease, static_cast<float>(t)), c.formula(t), 2e-6)
                << engine::easing::name(c.ease) << " at t = " << t;
        }
    }
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    for (const Curve& c : curves()) {
        EXPECT_NEAR(evaluate(c.ease, 0.0f), 0.0f, 1e-6f) << engine::easing::name(c.ease);
        EXPECT_NEAR(evaluate(c.ease, 1.0f), 1.0f, 1e-6f) << engine::easing::name(c.ease);
    }
    // The exponential curves are exact at their special-cased ends (2^-10 would otherwise show).
    EXPECT_EQ(evaluate(Ease::InExpo, 0.0f), 0.0f);
    EXPECT_EQ(evaluate(Ease::OutExpo, 1.0f), 1.0f);
}

TEST(Easing, BackCurvesOvershootAndBounceTouchesOneAtEachLanding) {
    // 1.70158 is the overshoot that makes out-back peak at 10 % past the end (and in-back dip 10 % below
    // the start), at t = 1 - 2S / (3(S + 1)).
    const float peak = static_cast<float>(1 - 2 * S / (3 * (S + 1)));
    // With S = 1.70158 the peak is at t = 0.58. The two lower neighbours, 0.02 to each side, show
    // that it is a maximum and not just a point on the way up.
    EXPECT_NEAR(evaluate(Ease::OutBack, peak), 1.1f, 1e-4f);
    EXPECT_LT(evaluate(Ease::OutBack, peak - 0.02f), evaluate(Ease::OutBack, peak));
    EXPECT_LT(evaluate(Ease::OutBack, peak + 0.02f), evaluate(Ease::OutBack, peak));
    // In-back is out-back turned around, in(1 - t) = 1 - out(t), so the peak of 1.1 becomes a dip
    // to -0.1 at t = 0.42.
    EXPECT_NEAR(evaluate(Ease::InBack, 1.0f - peak), -0.1f, 1e-4f);
    // The bounce lands on 1 at 1/2.75, 2/2.75, 2.5/2.75 and dips to its rebound heights between.
    const struct {
        double t;
        double value;
    } bounce[]{{1 / 2.75, 1.0}, {1.5 / 2.75, 0.75}, {2 / 2.75, 1.0}, {2.25 / 2.75, 0.9375}, {2.5 / 2.75, 1.0}, {2.625 / 2.75, 0.984375}};
    for (const auto& b : bounce)
        EXPECT_NEAR(evaluate(Ease::OutBounce, static_cast<float>(b.t)), b.value, 1e-5) << "t = " << b.t;
}

TEST(Easing, UnknownEaseValueThrowsNamingTheCall) {
    try {
        evaluate(static_cast<Ease>(200), 0.5f);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // rfind() with position 0 can match only at the start, so the message has to begin with
        // the name of the call.
        EXPECT_EQ(std::string(e.what()).rfind("[easing::evaluate]", 0), 0u) << e.what();
    }
}

}  // namespace
