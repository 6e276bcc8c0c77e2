#pragma once
// A headless world whose audio runs on the null backend, with clips made in code.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"

#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/WorldFixture.h"

#include <cmath>
#include <memory>
#include <string>

namespace audio_test {

class AudioWorldTest : public testing_support::WorldTest {
protected:
    engine::AudioModule& audio() { return engine::AudioModule::current(); }
    engine::audio::NullAudioBackend& backend() { return dynamic_cast<engine::audio::NullAudioBackend&>(audio().backend()); }

    static std::shared_ptr<engine::AudioClip> clip(double seconds, std::string name = "Beep", int rate = 1000) {
        return engine::AudioClip::create(std::move(name), 1, rate, sineSamples({seconds, 50.0, 0.5f, 1, rate}));
    }

    // A source that does not play on its own, on a new object.
    engine::AudioSource& source(const std::shared_ptr<engine::AudioClip>& c, const std::string& name = "Speaker") {
        auto& s = engine::GameObject::create(name).addComponent<engine::AudioSource>();
        s.setPlayOnAwake(false);
        s.setClip(c);
        return s;
    }

    const engine::audio::VoiceParams& paramsOf(const engine::AudioSource& s) {
        const engine::audio::VoiceParams* p = backend().params(audio().backendVoiceOf(s));
        if (!p) throw std::logic_error("the source has no voice");
        return *p;
    }
};

}  // namespace audio_test
