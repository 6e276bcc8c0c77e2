/*
 * A purely abstract interface through which callers start, blend, pause and tune an animation
 * without knowing the class behind it.
 */
#pragma once
// Play, cross-fade and parameter operations for any animated scene object.
#include <string_view>

namespace Tovik {

class IAnimator {
public:
    // Virtual, so deleting an implementation through this interface runs its own destructor.
    virtual ~IAnimator() = default;

    virtual void playAnimation(std::string_view animationName) = 0;
    virtual void playAnimation(int animationHash) = 0;
    // Default arguments follow the static type: a call through IAnimator uses the values written
    // here, whatever an override declares.
    virtual void playBlendingAnimation(std::string_view animationName, float normalizedTransitionDuration = 0.25f, int layer = -1,
                                       float normalizedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f) = 0;
    virtual void pauseAnimation() = 0;
    virtual void resumeAnimation() = 0;
    virtual void stopAnimation() = 0;
    virtual void resetAnimation() = 0;
    virtual void changeSpeedMultiplier(float value) = 0;
    virtual void changeOffset(float value) = 0;
    virtual void changeParameter(std::string_view parameterName, float value) = 0;
    virtual void changeParameter(std::string_view parameterName, int value) = 0;
    virtual void changeParameter(std::string_view parameterName, bool value) = 0;
};

}  // namespace Tovik
