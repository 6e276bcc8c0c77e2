/*
 * Runs a fixed set of voice slots, one for each voice of the backend, and keeps them in step with
 * the sources that started them. startVoice() fills a slot, update() resends settings that changed
 * and frees ended voices, and release() is the way back to the free list. A source finds its own
 * voice through a handle of slot index and serial, while one-shot voices are found by the source's
 * instance id. The listener must be placed before voice settings are worked out, since partly
 * spatial sounds are positioned relative to it.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

// Tried in this order when a resource path has no extension.
constexpr const char* EXTENSIONS[] = {".ogg", ".wav", ".flac"};

audio::ListenerPose poseOf(const Transform& t) { return {t.position(), t.forward(), t.up()}; }

}  // namespace

AudioModule::AudioModule() : AudioModule(nullptr) {}

AudioModule::AudioModule(std::unique_ptr<audio::AudioBackend> backend) {
    setBackend(std::move(backend));
}

// Stops the voices at the backend directly and leaves the sources' handles and the free list
// alone, as the slots go away with the module.
AudioModule::~AudioModule() {
    // Voices go before the backend that plays them.
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].used) _backend->stop(_slots[i].voice);
}

AudioModule& AudioModule::current() { return World::current().moduleOrAdd<AudioModule>(); }

AudioModule* AudioModule::existing() { return World::exists() ? World::current().module<AudioModule>() : nullptr; }

// The old voices must be released while the old backend is still held, since their voice numbers
// belong to it. Clearing _listenerSent makes the new backend receive the pose even if it has not
// changed. From the constructor there is no old backend, so the release loop is skipped.
void AudioModule::setBackend(std::unique_ptr<audio::AudioBackend> backend) {
    if (_backend) {
        // The sources keep their settings; what was playing stops, as on a device change.
        for (std::size_t i = 0; i < _slots.size(); ++i)
            if (_slots[i].used) release(static_cast<int>(i));
    }
    _backend = backend ? std::move(backend) : std::make_unique<audio::NullAudioBackend>();
    resetSlots();
    _listenerSent = false;
}

void AudioModule::resetSlots() {
    const int count = _backend->voiceCount();
    _slots.assign(static_cast<std::size_t>(count), Slot{});
    _free.clear();
    _free.reserve(static_cast<std::size_t>(count));
    // Filled from high to low because slots are taken from the back: with 32 voices the first play
    // gets slot 0. The serial counter is not restarted here, so a handle from before the reset
    // does not match a new voice.
    for (int i = count - 1; i >= 0; --i) _free.push_back(i);
    _inUse = 0;
}

// ---------------------------------------------------------------- clips

std::filesystem::path AudioModule::findResource(std::string_view resourcePath) const {
    const std::string path(resourcePath);
    if (_resourceRoot.empty())
        throw std::runtime_error("[AudioClip::load] Cannot load '" + path +
                                 "': the audio module has no resource root; call AudioModule::setResourceRoot(<content>/Resources) at start-up.");
    // Normalizing first exposes paths that climb out of the root: "Audio/../../x" becomes "../x"
    // and is refused, while "Audio/../x" becomes "x" and is accepted.
    std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
    if (path.empty() || relative.is_absolute() || (!relative.empty() && *relative.begin() == ".."))
        throw std::runtime_error("[AudioClip::load] '" + path + "' is not a resource path; name a file under " + _resourceRoot.string() +
                                 " relative to it, such as \"Audio/Pop\".");
    const std::filesystem::path base = _resourceRoot / relative;
    std::error_code ec;
    // A path with an extension is taken literally and the list is not tried: "Audio/Pop.v2" looks
    // only for that exact name.
    if (relative.has_extension()) {
        if (std::filesystem::is_regular_file(base, ec)) return base;
        throw std::runtime_error("[AudioClip::load] No sound file for '" + path + "': " + base.string() + " does not exist; add it or fix the path.");
    }
    for (const char* extension : EXTENSIONS) {
        std::filesystem::path candidate = base;
        // Appends to the file name with +=; the / operator would make the extension a separate
        // path element.
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    throw std::runtime_error("[AudioClip::load] No sound file for '" + path + "': looked for " + base.string() +
                             " with .ogg, .wav and .flac; add one of them or fix the path.");
}

// The load type is part of the key, so the same path loaded in two ways gives two clips. The key
// uses the path as written, so two spellings of one file are kept apart. A failed load throws
// before anything is stored, so a later call tries again.
std::shared_ptr<AudioClip> AudioModule::loadClip(std::string_view resourcePath, AudioClipLoadType type) {
    std::string key(resourcePath);
    key += '#';
    key += std::to_string(static_cast<int>(type));
    if (auto it = _clips.find(key); it != _clips.end()) return it->second;
    std::shared_ptr<AudioClip> clip = AudioClip::fromFile(findResource(resourcePath), type);
    clip->setPath(std::string(resourcePath));
    _clips.emplace(std::move(key), clip);
    return clip;
}

// ---------------------------------------------------------------- voices

audio::VoiceParams AudioModule::paramsFor(const AudioSource& source, float volumeScale) const {
    audio::VoiceParams p;
    p.gain = source.outputGain() * volumeScale;
    p.pitch = source.pitch();
    p.loop = source.loop();
    const float blend = source.spatialBlend();
    p.spatial = blend > 0.0f;
    if (p.spatial) {
        const glm::vec3 at = source.transform().position();
        // Moves the sound from the listener towards the source by the blend. With the listener at
        // x = 0, the source at x = 8 and a blend of 0.25, it plays from x = 2; at 1 it plays from
        // the source itself.
        p.position = blend >= 1.0f ? at : _listener.position + (at - _listener.position) * blend;
    }
    p.minDistance = source.minDistance();
    p.maxDistance = source.maxDistance();
    return p;
}

// Nothing is recorded until the backend has accepted the voice. Both ways of dropping a play add
// to the same count and share one warning, so only the first is logged.
bool AudioModule::startVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool own) {
    // Done before looking for a free slot, so a source can restart its own sound even when every
    // slot is taken. It also means the old voice is gone if the new play then fails.
    if (own) {
        // The source's previous voice gives way to the new one.
        if (const Slot* s = ownSlot(source)) release(static_cast<int>(s - _slots.data()));
    }
    // A play before the first update still needs a listener pose, because paramsFor() reads it.
    if (!_listenerSent) placeListener();
    const std::string_view clipName = clip->name();
    if (_free.empty()) {
        ++_dropped;
        if (!_warnedNoVoice) {
            _warnedNoVoice = true;
            Log::warning("[AudioModule::startVoice] All " + std::to_string(_slots.size()) + " voices are busy, so '" + std::string(clipName) +
                         "' on '" + source.gameObject().name() +
                         "' was dropped; later plays that find no free voice are dropped without a word. Play fewer sounds at once.");
        }
        return false;
    }
    // Only looked at here and removed from the list after the backend accepts the play, so a
    // refused play does not lose the slot.
    const int index = _free.back();
    Slot& slot = _slots[static_cast<std::size_t>(index)];
    const audio::VoiceParams params = paramsFor(source, volumeScale);
    const audio::Voice voice = _backend->play(clip, params);
    if (voice == 0) {
        ++_dropped;
        if (!_warnedNoVoice) {
            _warnedNoVoice = true;
            Log::warning("[AudioModule::startVoice] The " + std::string(_backend->name()) + " backend could not play '" + std::string(clipName) +
                         "' on '" + source.gameObject().name() + "'; such plays are dropped, and later ones without a word.");
        }
        return false;
    }
    _free.pop_back();
    ++_inUse;
    slot.used = true;
    slot.own = own;
    slot.paused = false;
    slot.serial = _nextSerial++;
    slot.source = Ref<AudioSource>(source);
    slot.clip = clip;
    slot.voice = voice;
    // The scale is kept because update() works out the gain afresh from the source and must apply
    // the same factor. The sent settings are kept so that update() can tell what changed.
    slot.volumeScale = volumeScale;
    slot.sent = params;
    // A one-shot leaves the handle alone, so pause, resume and time go on referring to the
    // source's own voice.
    if (own) {
        source.voiceHandle().slot = index;
        source.voiceHandle().serial = slot.serial;
    }
    return true;
}

// Undoes startVoice() for a slot in use. The source may already be gone, and its handle is cleared
// only if it still carries this slot's serial, so a handle to another voice is not wiped. Dropping
// the clip here ends the slot's share in it.
void AudioModule::release(int index) {
    Slot& slot = _slots[static_cast<std::size_t>(index)];
    BL_ASSERT(slot.used, "a free voice slot was released: a voice was stopped twice");
    _backend->stop(slot.voice);
    if (slot.own)
        if (AudioSource* source = slot.source.get(); source && source->voiceHandle().serial == slot.serial) source->voiceHandle().reset();
    slot.used = false;
    slot.own = false;
    slot.paused = false;
    slot.source.reset();
    slot.clip.reset();
    slot.voice = 0;
    _free.push_back(index);
    --_inUse;
}

// Slots are reused, so the index alone proves nothing: the slot must be in use with the serial the
// handle remembers. The range check covers a handle from a time when there were more slots. The
// const_cast is only for reading the handle.
const AudioModule::Slot* AudioModule::ownSlot(const AudioSource& source) const {
    const AudioVoiceHandle& h = const_cast<AudioSource&>(source).voiceHandle();
    if (h.slot < 0 || static_cast<std::size_t>(h.slot) >= _slots.size()) return nullptr;
    const Slot& s = _slots[static_cast<std::size_t>(h.slot)];
    return s.used && s.serial == h.serial ? &s : nullptr;
}

// Matches by instance id and not by handle, so it stops one-shots as well as the source's own
// voice.
void AudioModule::stopVoices(const AudioSource& source) {
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].used && _slots[i].source.id() == source.instanceId()) release(static_cast<int>(i));
}

void AudioModule::setOwnVoicePaused(AudioSource& source, bool paused) {
    const Slot* s = ownSlot(source);
    if (!s || s->paused == paused) return;
    // ownSlot() returns a const slot, so its position in the array is used to reach the writable
    // one.
    Slot& slot = _slots[static_cast<std::size_t>(s - _slots.data())];
    slot.paused = paused;
    _backend->setPaused(slot.voice, paused);
}

bool AudioModule::ownVoicePaused(const AudioSource& source) const {
    const Slot* s = ownSlot(source);
    return s && s->paused;
}

// Counts one-shots too: a source whose own voice is paused still reports true while a one-shot of
// its sounds.
bool AudioModule::anyVoicePlaying(const AudioSource& source) const {
    for (const Slot& s : _slots)
        if (s.used && !s.paused && s.source.id() == source.instanceId() && _backend->playing(s.voice)) return true;
    return false;
}

double AudioModule::ownVoiceTime(const AudioSource& source) const {
    const Slot* s = ownSlot(source);
    return s && _backend->playing(s->voice) ? _backend->time(s->voice) : 0.0;
}

audio::Voice AudioModule::backendVoiceOf(const AudioSource& source) const {
    const Slot* s = ownSlot(source);
    return s ? s->voice : 0;
}

// ---------------------------------------------------------------- listener

void AudioModule::addListener(AudioListener& listener) {
    _listeners.emplace_back(listener);
    _listenerSent = false;
}

void AudioModule::removeListener(AudioListener& listener) {
    // Also clears out references whose listener is gone. The emptiness test comes first, so get()
    // is only compared for live ones.
    std::erase_if(_listeners, [&](const Ref<AudioListener>& l) { return l.empty() || l.get() == &listener; });
    _listenerSent = false;
}

// The first live listener in enable order wins, then the main camera, then the default pose. The
// backend is told only if the pose changed or _listenerSent was cleared.
void AudioModule::placeListener() {
    std::erase_if(_listeners, [](const Ref<AudioListener>& l) { return l.empty(); });
    audio::ListenerPose pose;
    if (!_listeners.empty()) {
        if (_listeners.size() > 1 && !_warnedListeners) {
            _warnedListeners = true;
            Log::warning("[AudioModule::update] " + std::to_string(_listeners.size()) + " audio listeners are enabled; only the first, on '" +
                         _listeners.front()->gameObject().name() + "', hears. Keep one AudioListener in the loaded scenes.");
        }
        pose = poseOf(_listeners.front()->transform());
    } else if (Camera* camera = Camera::main()) {
        pose = poseOf(camera->transform());
    }
    if (!_listenerSent || !(pose == _listener)) _backend->setListener(pose);
    _listener = pose;
    _listenerSent = true;
}

// ---------------------------------------------------------------- frame

void AudioModule::draw() { update(World::current().timeState().unscaledDeltaTime); }

// The order matters: the listener is placed first because positions depend on it, settings are
// sent before the backend moves on, and ended voices are looked for only after that. Releasing
// inside the loops is fine because it changes a slot in place and does not resize the array.
void AudioModule::update(double seconds) {
    placeListener();
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        if (!slot.used) continue;
        const AudioSource* source = slot.source.get();
        if (!source || !source->isActiveAndEnabled()) {
            // Its object went without the source hearing of it (a destroyImmediate of a parent, say).
            release(static_cast<int>(i));
            continue;
        }
        const audio::VoiceParams params = paramsFor(*source, slot.volumeScale);
        if (!(params == slot.sent)) {
            _backend->setParams(slot.voice, params);
            slot.sent = params;
        }
    }
    _backend->advance(seconds);
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].used && !_backend->playing(_slots[i].voice)) release(static_cast<int>(i));
}

void AudioModule::onSceneUnloaded(Scene) {
    // Sources in the scene stopped as their objects went; this catches any voice left without one.
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].used && _slots[i].source.empty()) release(static_cast<int>(i));
}

}  // namespace engine
