#pragma once
// Bounds the two ends of a RangedFloat setting for whoever authors it; it changes nothing at run time.
//   static constexpr MinMaxRangeAttribute PITCH_RANGE{0.0f, 4.0f};   // next to the field it bounds
namespace Tovik {

class MinMaxRangeAttribute {
public:
    constexpr MinMaxRangeAttribute(float min, float max) : _min(min), _max(max) {}
    constexpr float min() const { return _min; }
    constexpr float max() const { return _max; }

private:
    float _min;
    float _max;
};

}  // namespace Tovik
