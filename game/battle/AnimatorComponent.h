#pragma once
// A thin wrapper over an animation controller: play by name or hash, cross-fade, triggers (the
// previous one is reset before a new one is set) and parameters. The controller's speed and cycle
// offset are driven through the parameters "speedMultiplier" and "cycleOffset".
#include "game/battle/IAnimator.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"

#include <boost/describe/class.hpp>

#include <string_view>

namespace Tovik {

class AnimatorComponent : public engine::Component, public IAnimator {
    BL_COMPONENT(AnimatorComponent)
public:
    static constexpr int kAllLayers = -1;
    static constexpr std::string_view kSpeedMultiplier = "speedMultiplier";
    static constexpr std::string_view kCycleOffset = "cycleOffset";

    engine::Animator* animator() const { return _animator.get(); }
    void setAnimator(engine::Animator* animator) { _animator = animator; }

    using IAnimator::playAnimation;
    void playAnimation(std::string_view animationName) override;
    void playAnimation(int animationHash) override;
    void playBlendingAnimation(std::string_view animationName, float normalizedTransitionDuration = 0.25f, int layer = -1,
                               float normalizedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f) override;
    void pauseAnimation() override;
    void resumeAnimation() override;
    void stopAnimation() override;
    void resetAnimation() override;
    void changeSpeedMultiplier(float value) override;
    void changeOffset(float value) override;
    void changeParameter(std::string_view parameterName, float value) override;
    void changeParameter(int parameterId, float value);
    void changeParameter(std::string_view parameterName, int value) override;
    void changeParameter(std::string_view parameterName, bool value) override;

    void setTrigger(std::string_view triggerName);
    void setTrigger(int triggerID);
    void setBool(std::string_view stateName, bool value);

    float animationSpeed() const { return _animationSpeed; }
    float cycleOffset() const { return _cycleOffset; }
    int currentAnimationHash() const { return _currentAnimationHash; }
    int previousTriggerHash() const { return _previousTriggerHash; }

    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    // The controller, or an error naming the method when none is set.
    engine::Animator& require(const char* method) const;
    // Notes (without stopping) a controller whose object is not active in the hierarchy.
    engine::Animator& checked(const char* method) const;

    engine::Ref<engine::Animator> _animator;
    float _animationSpeed = 0.0f;
    float _cycleOffset = 0.0f;
    int _currentAnimationHash = 0;
    int _previousTriggerHash = -1;

    BOOST_DESCRIBE_CLASS(AnimatorComponent, (engine::Component), (), (), (_animator))
};

}  // namespace Tovik
