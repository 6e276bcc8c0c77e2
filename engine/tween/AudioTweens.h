#pragma once
// A tween shortcut for sound: fade a source's volume. The source is the owner, as with the UI
// shortcuts: destroy it (or its object) and the fade is dropped. It starts from the volume at its
// first step; the end is clamped to 0..1, the range a source's volume has.
//
//   doFade(music, 0.0f, 1.5f).onComplete([&] { music.stop(); });
#include "engine/tween/TweenHandle.h"

namespace engine {

class AudioSource;

TweenHandle doFade(AudioSource& source, float endVolume, float duration);

}  // namespace engine
