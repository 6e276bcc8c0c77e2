/*
 * Fades a source's volume by giving Tween::to a getter, a setter and a bounded end.
 */
#include "engine/tween/AudioTweens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

TweenHandle doFade(AudioSource& source, float endVolume, float duration) {
    // NaN is tested first because clamp would let it through; 1.5 becomes 1.
    const float end = std::isnan(endVolume) ? 0.0f : std::clamp(endVolume, 0.0f, 1.0f);
    return Tween::to(
        source, [s = Ref<AudioSource>(source)] { return s->volume(); }, [s = Ref<AudioSource>(source)](float v) { s->setVolume(v); }, end,
        duration);
}

}  // namespace engine
