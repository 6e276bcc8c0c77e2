/*
 * Plays one music track on the caller's source and fades that source's volume. The clip is loaded
 * on first need and then kept for later plays. A fade has two parts running side by side: a tween
 * that moves the volume, whose handle the caller gets, and a routine on the dispatcher that only
 * watches and logs it.
 */
#include "framework/audio/MusicSO.h"

#include "framework/core/Dispatcher.h"

#include "engine/core/Log.h"
#include "engine/tween/AudioTweens.h"

#include <sstream>
#include <stdexcept>
#include <utility>

namespace Tovik {

namespace {

// An exponential ease-in changes little at first and most near the end, so a fade-in stays quiet
// for much of its time and a fade-out stays loud.
constexpr engine::Ease FADE_EASE = engine::Ease::InExpo;

std::string volumeText(float volume) {
    std::ostringstream out;
    out << volume;
    return out.str();
}

std::string clipName(const engine::AudioSource& source) { return source.clip() ? source.clip()->name() : std::string(); }

}  // namespace

void MusicSO::load(const char* where) {
    if (_music) return;
    try {
        _music = engine::AudioClip::load(assetFullPath());
    } catch (const std::exception& e) {
        // The track stays empty and plays as silence, as a missing resource always has; but it is said,
        // once per asset, rather than lost without a trace.
        if (_missingReported) return;
        // Only the message is limited to once; while _music is empty, each later call tries the
        // load again.
        _missingReported = true;
        engine::Log::error(std::string(where) + " '" + name() + "': the track \"" + assetFullPath() +
                           "\" could not be loaded; fix \"_assetName\" or set \"_music\". " + e.what());
    }
}

void MusicSO::cache() { load("[MusicSO::cache]"); }

void MusicSO::play(engine::AudioSource& source) {
    load("[MusicSO::play]");
    source.setClip(_music);
    source.setVolume(_volume);
    source.setPitch(_pitch);
    source.setLoop(_loop);
    if (_music) source.play();  // no track: silence (the load has said why)
}

void MusicSO::stop(engine::AudioSource& source) { source.stop(); }

void MusicSO::pause(engine::AudioSource& source) { source.pause(); }

void MusicSO::resume(engine::AudioSource& source) {
    // Paused is asked first, so a paused source continues instead of being started by play(); one
    // already playing is left alone.
    if (source.isPaused()) source.resume();
    else if (!source.isPlaying()) source.play();
}

Dispatcher& MusicSO::traceHost(const char* where) {
    Dispatcher* dispatcher = Dispatcher::instance();
    if (!dispatcher)
        throw std::logic_error(std::string(where) +
                               " No Dispatcher exists to run the fade's trace on; the first scene must hold the dispatcher.");
    return *dispatcher;
}

engine::TweenHandle MusicSO::fadeIn(float duration, engine::AudioSource& source, std::function<void()> onComplete) {
    Dispatcher& host = traceHost("[MusicSO::fadeIn]");
    // Read before the volume drops to 0, or the trace would end at once. It only marks where the
    // trace may stop; the tween aims at _volume. After play() with a _volume of 0.8, both are 0.8.
    const float reference = source.volume();
    source.setVolume(0.0f);
    engine::TweenHandle fade = engine::doFade(source, _volume, duration).setEase(FADE_EASE);
    if (onComplete) fade.onComplete([done = std::move(onComplete)] { done(); });
    // The routine is static and gets a Ref, so it depends on neither the asset nor the source
    // staying alive.
    host.startRoutine(test(engine::Ref<engine::AudioSource>(source), reference, fade));
    return fade;
}

engine::TweenHandle MusicSO::fadeOut(float duration, engine::AudioSource& source, std::function<void()> onComplete) {
    Dispatcher& host = traceHost("[MusicSO::fadeOut]");
    const float reference = source.volume();
    engine::TweenHandle fade = engine::doFade(source, 0.0f, duration).setEase(FADE_EASE);
    // The source stops before the callback runs, so a callback that starts another track on the
    // same source is not cut off. If the source is gone, the callback is still called.
    fade.onComplete([s = engine::Ref<engine::AudioSource>(source), done = std::move(onComplete)] {
        if (engine::AudioSource* faded = s.get()) faded->stop();
        if (done) done();
    });
    host.startRoutine(testOut(engine::Ref<engine::AudioSource>(source), reference, fade));
    return fade;
}

engine::Routine MusicSO::test(engine::Ref<engine::AudioSource> s, float targetVolume, engine::TweenHandle fade) {
    // The Ref is resolved anew after each frame's wait, so a source destroyed meanwhile ends the
    // trace without a last line. With a serial of 0 the fade is not asked, and the volume alone
    // decides.
    while (engine::AudioSource* source = s.get()) {
        // A track fading to less than it had before never reaches the reference: the fade's end ends the trace.
        if (source->volume() < targetVolume && (!fade.id().serial || fade.isActive())) {
            engine::Log::info("************ FadeIn Volume: " + volumeText(source->volume()));
            co_await engine::nextFrame();
            continue;
        }
        engine::Log::info("************ FadeIn Completed music: " + clipName(*source) + " Volume: " + volumeText(source->volume()));
        co_return;
    }
}

engine::Routine MusicSO::testOut(engine::Ref<engine::AudioSource> s, float /*targetVolume: the volume it fades from*/,
                                 engine::TweenHandle fade) {
    while (engine::AudioSource* source = s.get()) {
        // Mirrors the fade-in trace with 0 as the mark, whatever volume the fade began from.
        if (source->volume() > 0.0f && (!fade.id().serial || fade.isActive())) {
            engine::Log::info("************ FadeOut Volume: " + volumeText(source->volume()));
            co_await engine::nextFrame();
            continue;
        }
        engine::Log::info("************ FadeOut Completed music: " + clipName(*source) + " Volume: " + volumeText(source->volume()));
        co_return;
    }
}

}  // namespace Tovik
