#pragma once
// One music track as a data asset. Tracks are not pooled: the caller owns the source and hands it to
// every operation. The clip is set in content (`_music`) or loaded on first use from the resources by
// name ("Audio/" + `_assetName`, e.g. "Audio/MapTheme" for content/Resources/Audio/MapTheme.ogg).
//
//   { "kind": "asset", "type": "MusicSO", "fields": { "_assetName": "MapTheme", "_volume": 0.8 } }
//
//   theme->play(source);
//   theme->fadeIn(2.0f, source);                          // from silence to the track's volume
//   theme->fadeOut(1.0f, source, [] { ... });             // to silence, then the source stops
//
// Fades are the tween engine's volume fades with an exponential ease-in; they are owned by the source
// (destroy it and the fade is dropped). Their trace routines, which log the volume each frame, run on
// the dispatcher's persistent object, since an asset runs no routines of its own. A fade cannot be
// cancelled through the asset; two fades on one source run against each other.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"

#include <boost/describe/class.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tovik {

class Dispatcher;

class MusicSO final : public engine::Asset {
    BL_ASSET(MusicSO)
public:
    static constexpr std::string_view kBasePath = "Audio/";
    static constexpr float MAX_VOLUME = 1.0f;  // bounds _volume (0 to 1)
    static constexpr float MAX_PITCH = 4.0f;   // bounds _pitch (0 to 4)

    MusicSO() = default;

    // The track's resource path, without an extension.
    std::string assetFullPath() const { return std::string(kBasePath) + _assetName; }
    const std::shared_ptr<engine::AudioClip>& music() const { return _music; }

    // Loads the clip when needed and starts it with the track's volume, pitch and loop flag.
    void play(engine::AudioSource& source);
    void stop(engine::AudioSource& source);
    void pause(engine::AudioSource& source);
    // Unpauses; a stopped source starts again from the beginning, at the volume it has.
    void resume(engine::AudioSource& source);
    // From silence to the track's volume; the caller plays the track (before, or together with it).
    engine::TweenHandle fadeIn(float duration, engine::AudioSource& source, std::function<void()> onComplete = nullptr);
    // To silence, then the source stops.
    engine::TweenHandle fadeOut(float duration, engine::AudioSource& source, std::function<void()> onComplete = nullptr);
    // Loads the clip when it is empty, without playing.
    void cache();

    // The trace routines. `fade` bounds them: once it is over they write their last line.
    static engine::Routine test(engine::Ref<engine::AudioSource> s, float targetVolume, engine::TweenHandle fade = {});
    static engine::Routine testOut(engine::Ref<engine::AudioSource> s, float targetVolume, engine::TweenHandle fade = {});

private:
    void load(const char* where);
    // The dispatcher's object runs the traces; asked before a fade starts, so a refused fade leaves nothing behind.
    static Dispatcher& traceHost(const char* where);

    std::shared_ptr<engine::AudioClip> _music;
    bool _missingReported = false;  // run-time only: a missing track is logged once
    std::string _assetName;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = true;

    BOOST_DESCRIBE_CLASS(MusicSO, (), (), (), (_music, _assetName, _volume, _pitch, _loop))
};

}  // namespace Tovik
