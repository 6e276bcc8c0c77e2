/*
 * Builds animation clips and evaluates their curves. Clips made in code are checked as they are
 * filled, by setLength and addCurve, and sample() is written to give a value for key lists that
 * skipped those checks.
 */
#include "engine/render/AnimationClip.h"

#include <glm/common.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {

glm::vec3 AnimationCurve::sample(float seconds) const {
    if (keys.empty()) return glm::vec3(0.0f);
    // These two returns hold the end values outside the keyed range and also settle a curve with a
    // single key.
    if (seconds <= keys.front().time) return keys.front().value;
    if (seconds >= keys.back().time) return keys.back().value;
    // The first key after `seconds`: curves hold a handful of keys, so a scan is as quick as a search,
    // and it stays in bounds even for content whose keys are out of order.
    auto next = std::find_if(keys.begin() + 1, keys.end(), [seconds](const AnimationKey& k) { return k.time > seconds; });
    if (next == keys.end()) return keys.back().value;
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    // With y 0.45 at 0 s and 0.55 at 0.25 s, sampling at 0.1 s gives a factor of 0.4 and y = 0.49.
    return glm::mix(a.value, b.value, (seconds - a.time) / span);
}

std::shared_ptr<AnimationClip> AnimationClip::create(std::string name, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->setName(std::move(name));
    clip->setLength(length);
    return clip;
}

void AnimationClip::setLength(float seconds) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(seconds > 0.0f))
        throw std::invalid_argument("[AnimationClip::setLength] Clip \"" + name() + "\" needs a length above 0 seconds.");
    _length = seconds;
}

AnimationClip& AnimationClip::addCurve(AnimationCurve curve) {
    const std::string where = "[AnimationClip::addCurve] The curve on \"" + curve.path + "\" in clip \"" + name() + "\" ";
    if (curve.keys.empty()) throw std::invalid_argument(where + "has no keys; give it at least one.");
    // Equal times are allowed and make a jump: within a curve, sample() at that time starts from
    // the later of the two keys.
    for (std::size_t i = 1; i < curve.keys.size(); ++i)
        if (curve.keys[i].time < curve.keys[i - 1].time)
            throw std::invalid_argument(where + "has key " + std::to_string(i) + " before key " + std::to_string(i - 1) +
                                        "; list keys in rising time order.");
    _curves.push_back(std::move(curve));
    return *this;
}

}  // namespace engine
