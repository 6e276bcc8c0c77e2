#pragma once
// A headless world with what the framework's sounds need: a dispatcher, a mixer with "Master", an
// audio parent and an AudioManager on them, all on the null backend. Sounds are BasicAudioSO assets
// whose fields are set by name, as content sets them, over clips made in code.
#include "framework/audio/AudioManager.h"
#include "framework/audio/BasicAudioSO.h"
#include "framework/audio/RegisterAudioFrameworkTypes.h"
#include "framework/core/Dispatcher.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/FieldIndexer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/types/RegisterAudioTypes.h"
#include "tests/support/WorldFixture.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Tovik {
inline void PrintTo(const AudioElement& element, std::ostream* os) { *os << element.toString(); }
}  // namespace Tovik

namespace audio_scene {

using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

// A clip of `seconds` at 1000 Hz, so lengths are exact in frames of samples.
inline std::shared_ptr<engine::AudioClip> clip(const std::string& name, double seconds = 0.05) {
    return engine::AudioClip::create(name, 1, 1000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000.0), 1000));
}

// Sets described fields by name from JSON, the way a content file does.
template <class Described> void setFields(Described& object, const nlohmann::ordered_json& fields) {
    engine::content::FieldIndexer indexer(object);
    for (const auto& [name, value] : fields.items()) indexer.set(name, value);
}

inline std::shared_ptr<Tovik::BasicAudioSO> sound(const Clips& clips, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object(),
                                                   const std::string& name = "Sound") {
    auto asset = std::make_shared<Tovik::BasicAudioSO>();
    asset->setName(name);
    engine::content::FieldIndexer indexer(*asset);
    indexer.set("_clips", clips);
    setFields(*asset, fields);
    return asset;
}

class AudioSceneTest : public testing_support::WorldTest {
public:  // table cases reach the scene through the fixture
    AudioSceneTest() {
        engine::registerAudioTypes();
        Tovik::registerAudioFrameworkTypes();
        dispatcher = &engine::GameObject::create("Events").addComponent<Tovik::Dispatcher>();
        parent = &engine::GameObject::create("AudioParent");
        mixer = engine::AudioMixer::create("Main", {{"Master", "", 0.0f}, {"SFX", "Master", 0.0f}}, {{"MasterVolume", "Master"}});
        manager = &makeManager(mixer, "Audio");
    }

    // Built inactive so that its settings are in place when it wakes, as content does it.
    Tovik::AudioManager& makeManager(std::shared_ptr<engine::AudioMixer> withMixer, const std::string& name) {
        engine::GameObject& holder = engine::GameObject::create(name);
        holder.setActive(false);
        auto& made = holder.addComponent<Tovik::AudioManager>();
        engine::content::FieldIndexer indexer(made);
        indexer.set("_mixer", std::move(withMixer));
        indexer.set("_audioParent", engine::Ref<engine::GameObject>(parent));
        holder.setActive(true);
        return made;
    }

    // A source of the caller's own, not pooled.
    static engine::AudioSource& ownSource(const std::string& name = "Speaker") {
        auto& s = engine::GameObject::create(name).addComponent<engine::AudioSource>();
        s.setPlayOnAwake(false);
        return s;
    }

    std::size_t playing() const { return manager->playingAudioElements().size(); }
    std::size_t available() const { return manager->availableAudioSources().size(); }
    std::size_t inUse() const { return manager->inUseAudioSources().size(); }
    engine::AudioSource* top() const { return manager->availableAudioSources().back().get(); }

    // Frames until the source falls silent (the module frees ended voices at the end of a frame).
    void untilSilent(const engine::AudioSource& s, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && s.isPlaying(); ++i) frames(1);
        ASSERT_FALSE(s.isPlaying()) << "the sound never ended";
    }

    Tovik::Dispatcher* dispatcher = nullptr;
    engine::GameObject* parent = nullptr;
    std::shared_ptr<engine::AudioMixer> mixer;
    Tovik::AudioManager* manager = nullptr;
};

}  // namespace audio_scene
