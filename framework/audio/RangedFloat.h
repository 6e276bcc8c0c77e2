#pragma once
// A closed range of floats, for a sound's volume and pitch. A single value v converts to (v, v).
#include <boost/describe/class.hpp>

namespace Tovik {

struct RangedFloat {
    float minValue = 0.0f;
    float maxValue = 0.0f;

    RangedFloat() = default;
    RangedFloat(float min, float max) : minValue(min), maxValue(max) {}
    RangedFloat(float value) : minValue(value), maxValue(value) {}  // NOLINT(google-explicit-constructor): a fixed value is a range

    // Uniform between the two ends, both included (engine::Random).
    float random() const;

    bool operator==(const RangedFloat&) const = default;
};
BOOST_DESCRIBE_STRUCT(RangedFloat, (), (minValue, maxValue))

}  // namespace Tovik
