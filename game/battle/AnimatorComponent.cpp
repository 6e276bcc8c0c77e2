/*
 * Drives the assigned engine Animator and remembers the last animation hash, trigger, speed and
 * offset asked of it. Calls reach the Animator through require(), which throws when none is set,
 * or through checked(), which also logs when its object is inactive. An animation has to be played
 * or cross-faded before resetAnimation() or stopAnimation() has something to rewind, since both
 * restart the remembered hash.
 */
#include "game/battle/AnimatorComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

namespace Tovik {

// Enabling and disabling tolerate a missing Animator, unlike the driving methods, so the component
// can be switched on before setAnimator() is called.
void AnimatorComponent::onEnable() {
    if (_animator) _animator->setEnabled(true);
}

void AnimatorComponent::onDisable() {
    if (_animator) _animator->setEnabled(false);
}

engine::Animator& AnimatorComponent::require(const char* method) const {
    engine::Animator* animator = _animator.get();
    if (!animator)
        throw std::logic_error(std::string("[AnimatorComponent::") + method +
                               "] No animation controller is set; assign _animator before driving it.");
    return *animator;
}

engine::Animator& AnimatorComponent::checked(const char* method) const {
    engine::Animator& animator = require(method);
    if (!animator.gameObject().activeInHierarchy())
        engine::Log::info("GameObject[" + animator.gameObject().name() + "] activeInHierarchy == false");
    return animator;
}

void AnimatorComponent::playAnimation(std::string_view animationName) { playAnimation(engine::Animator::stringToHash(animationName)); }

void AnimatorComponent::playAnimation(int animationHash) {
    engine::Animator& animator = require("playAnimation");
    // An earlier pause or stop leaves the Animator disabled, so it is switched on before playing.
    animator.setEnabled(true);
    _currentAnimationHash = animationHash;
    animator.play(animationHash, -1, 0.0f);
}

void AnimatorComponent::playBlendingAnimation(std::string_view animationName, float normalizedTransitionDuration, int layer,
                                              float normalizedTimeOffset, float normalizedTransitionTime) {
    engine::Animator& animator = require("playBlendingAnimation");
    // Stores the target of the fade, so a later reset starts that animation directly, without
    // blending.
    _currentAnimationHash = engine::Animator::stringToHash(animationName);
    animator.setEnabled(true);
    animator.crossFade(_currentAnimationHash, normalizedTransitionDuration, layer, normalizedTimeOffset, normalizedTransitionTime);
}

void AnimatorComponent::setTrigger(std::string_view triggerName) { setTrigger(engine::Animator::stringToHash(triggerName)); }

void AnimatorComponent::setTrigger(int triggerID) {
    engine::Animator& animator = require("setTrigger");
    // -1 means no trigger has been set yet. After trigger 5, a call with 7 resets 5, remembers 7
    // and sets it, so the two are not left pending together.
    if (_previousTriggerHash != -1) animator.resetTrigger(_previousTriggerHash);
    _previousTriggerHash = triggerID;
    if (!animator.getTrigger(triggerID)) animator.setTrigger(triggerID);
}

void AnimatorComponent::setBool(std::string_view stateName, bool value) { require("setBool").setBool(stateName, value); }

void AnimatorComponent::pauseAnimation() { require("pauseAnimation").setEnabled(false); }

void AnimatorComponent::resumeAnimation() { require("resumeAnimation").setEnabled(true); }

void AnimatorComponent::stopAnimation() {
    // The rewind must come first: resetAnimation() enables the Animator, so the opposite order
    // would leave it running.
    resetAnimation();
    require("stopAnimation").setEnabled(false);
}

void AnimatorComponent::resetAnimation() {
    engine::Animator& animator = checked("resetAnimation");
    animator.setEnabled(true);
    animator.play(_currentAnimationHash, kAllLayers, 0.0f);
}

void AnimatorComponent::changeSpeedMultiplier(float value) {
    engine::Animator& animator = checked("changeSpeedMultiplier");
    // Stored only after checked() has passed, so a missing Animator throws and leaves
    // animationSpeed() at its old value.
    _animationSpeed = value;
    animator.setFloat(kSpeedMultiplier, value);
}

void AnimatorComponent::changeOffset(float value) {
    engine::Animator& animator = checked("changeOffset");
    _cycleOffset = value;
    animator.setFloat(kCycleOffset, value);
}

// Writes straight to the Animator: setting "speedMultiplier" or "cycleOffset" this way does not
// update animationSpeed() or cycleOffset().
void AnimatorComponent::changeParameter(std::string_view parameterName, float value) {
    checked("changeParameter").setFloat(parameterName, value);
}

void AnimatorComponent::changeParameter(int parameterId, float value) { checked("changeParameter").setFloat(parameterId, value); }

void AnimatorComponent::changeParameter(std::string_view parameterName, int value) {
    checked("changeParameter").setInteger(parameterName, value);
}

void AnimatorComponent::changeParameter(std::string_view parameterName, bool value) {
    checked("changeParameter").setBool(parameterName, value);
}

}  // namespace Tovik
