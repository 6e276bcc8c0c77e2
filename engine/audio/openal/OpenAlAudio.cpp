/*
 * Plays voices through OpenAL, either on the default output device or on a loopback device whose
 * mix goes to a WAV file. An opener makes the device and context and hands both to a backend,
 * which closes them. play() gives a streamed clip its own file reader and a queue of small
 * buffers; other clips share one cached buffer per clip. advance() has to be called regularly: it
 * refills the queues, and for a capture it also mixes the sound. Public calls make the backend's
 * context current before they touch OpenAL, which acts on whichever context that is.
 */
#include "engine/audio/openal/OpenAlAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace engine::audio {

namespace {

constexpr int MAX_VOICES = 32;
constexpr int STREAM_BUFFERS = 4;
constexpr int STREAM_FRAMES = 8192;  // per buffer: four hold about 0.7 s at 44.1 kHz
constexpr int RENDER_FRAMES = 1024;  // a capture mixes in chunks this long, refilling streams between them
constexpr float MAX_GAIN = 10.0f;    // +20 dB, the loudest a mixer group goes

ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// OpenAL's axes are right-handed with -z forward; the engine's +z is forward.
void toAl(const glm::vec3& v, ALfloat out[3]) {
    // (1, 2, 3) becomes (1, 2, -3); positions and directions both need this, or they would
    // disagree.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

class OpenAlBackend final : public AudioBackend {
public:
    // Takes over the device and context, which the destructor closes. The context has to be
    // current before the first al call. The number of sources the device grants, up to MAX_VOICES,
    // sets the voice count.
    OpenAlBackend(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render, std::unique_ptr<SoundFileWriter> capture, int rate)
        : _device(device), _context(context), _render(render), _capture(std::move(capture)), _rate(rate) {
        alcMakeContextCurrent(_context);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        for (int i = 0; i < MAX_VOICES; ++i) {
            ALuint source = 0;
            // Clears an older error, so the check after alGenSources sees only its own.
            alGetError();
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;  // the device has no more
            Voice& v = _voices.emplace_back();
            v.source = source;
            v.scratch.resize(static_cast<std::size_t>(STREAM_FRAMES) * 2);
        }
        if (_render) _mix.resize(static_cast<std::size_t>(RENDER_FRAMES) * 2);
    }

    ~OpenAlBackend() override {
        // OpenAL refuses to delete a buffer that a source still uses, so the sources go first and
        // the shared buffers after them. The context stops being current before it is destroyed,
        // and is destroyed before its device closes. A capture's file is finished last, when
        // _capture is destroyed.
        current();
        for (Voice& v : _voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            if (v.streamBuffersMade) alDeleteBuffers(STREAM_BUFFERS, v.streamBuffers.data());
        }
        for (const Cached& c : _buffers) alDeleteBuffers(1, &c.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }

    bool usable() const { return !_voices.empty(); }

    std::string_view name() const override { return _render ? "openal-capture" : "openal"; }
    int voiceCount() const override { return static_cast<int>(_voices.size()); }

    // A slot counts as taken only once used is set near the end, so the early returns leave it
    // free. The result is the slot's index plus 1: slot 0 gives voice 1, and 0 means nothing
    // plays.
    audio::Voice play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override {
        current();
        auto free = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.used; });
        if (free == _voices.end() || !clip || clip->samples() <= 0) return 0;
        Voice& v = *free;
        v.clip = clip;
        v.paused = false;
        v.loop = params.loop;
        v.streaming = clip->streamed();
        alGetError();
        if (v.streaming) {
            try {
                v.reader = std::make_unique<SoundFileReader>(clip->file(), "OpenAlBackend::play");
            } catch (const std::exception& e) {
                Log::error(e.what());
                v.clip.reset();
                return 0;
            }
            if (!v.streamBuffersMade) {
                alGenBuffers(STREAM_BUFFERS, v.streamBuffers.data());
                v.streamBuffersMade = true;
            }
            v.consumed = 0;
            v.atEnd = false;
            // A source cannot queue buffers while a single one is attached, so that is detached
            // first. AL_LOOPING stays off because it would repeat the queued chunks, not the whole
            // clip; fill() does the looping.
            alSourcei(v.source, AL_BUFFER, 0);
            alSourcei(v.source, AL_LOOPING, AL_FALSE);
            // A clip of 10000 frames that does not loop puts 8192 in one buffer and 1808 in a
            // second, which sets atEnd and leaves the other two out of the queue.
            for (int i = 0; i < STREAM_BUFFERS && !v.atEnd; ++i) {
                ALuint b = v.streamBuffers[static_cast<std::size_t>(i)];
                if (fill(v, b)) alSourceQueueBuffers(v.source, 1, &b);
            }
        } else {
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
            alSourcei(v.source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
        }
        apply(v, params);
        alSourcePlay(v.source);
        if (alGetError() != AL_NO_ERROR) {
            release(v);
            return 0;
        }
        v.used = true;
        return static_cast<audio::Voice>(free - _voices.begin() + 1);
    }

    void setParams(audio::Voice voice, const VoiceParams& params) override {
        if (Voice* v = find(voice)) {
            current();
            // A stream needs only the flag, which fill() reads at the next refill; chunks already
            // queued play on as they are.
            if (!v->streaming && v->loop != params.loop) alSourcei(v->source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
            v->loop = params.loop;
            apply(*v, params);
        }
    }

    void setPaused(audio::Voice voice, bool paused) override {
        Voice* v = find(voice);
        if (!v || v->paused == paused) return;
        current();
        // The flag is kept even when the source is not playing: a stream that ran dry is stopped,
        // not paused, and refillStreams() restarts it only while this is false.
        v->paused = paused;
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(v->source);
        if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
    }

    void stop(audio::Voice voice) override {
        if (Voice* v = find(voice)) {
            current();
            release(*v);
        }
    }

    bool playing(audio::Voice voice) const override {
        const Voice* v = find(voice);
        if (!v) return false;
        current();
        ALint state = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        // A paused source is not stopped, so a paused voice counts as playing here, as it does in
        // NullAudioBackend.
        if (state != AL_STOPPED) return true;
        // A stream that ran dry before its end is restarted in advance(); it has not ended.
        return v->streaming && !v->atEnd;
    }

    double time(audio::Voice voice) const override {
        const Voice* v = find(voice);
        if (!v) return 0.0;
        current();
        ALint offset = 0;
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
        const AudioClip& clip = *v->clip;
        // For a stream the offset counts from the oldest buffer still queued, so the frames of
        // buffers already taken out are added. A looping clip of 10000 frames with 16384 consumed
        // and an offset of 100 is at 16484 % 10000 = 6484.
        std::int64_t frame = offset + (v->streaming ? v->consumed : 0);
        if (clip.samples() > 0) frame %= clip.samples();
        return static_cast<double>(frame) / clip.frequency();
    }

    void setListener(const ListenerPose& pose) override {
        current();
        ALfloat position[3];
        toAl(pose.position, position);
        ALfloat orientation[6];
        toAl(pose.forward, orientation);
        toAl(pose.up, orientation + 3);
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void advance(double seconds) override {
        current();
        refillStreams();
        if (!_render) return;
        // The capture mixes exactly the frames this much time holds; the remainder waits for the next frame.
        _owed += seconds * _rate;
        // At 48000 Hz, 0.0167 s is 801.6 frames: 801 are mixed and 0.6 is kept, so the next such
        // step owes 802.2 and mixes 802.
        auto frames = static_cast<std::int64_t>(std::floor(_owed));
        _owed -= static_cast<double>(frames);
        while (frames > 0) {
            const auto chunk = static_cast<ALCsizei>(std::min<std::int64_t>(frames, RENDER_FRAMES));
            _render(_device, _mix.data(), chunk);
            _capture->write(_mix.data(), chunk);
            frames -= chunk;
            // Rendering uses up queued buffers, so a long step refills between chunks to keep a
            // stream from running dry inside it.
            refillStreams();
        }
    }

private:
    // One OpenAL source and what it is playing. The source, the stream buffers and scratch outlive
    // a single play and are reused. Holding the clip keeps its cached buffer from being deleted
    // while the source uses it.
    struct Voice {
        ALuint source = 0;
        bool used = false;
        bool paused = false;
        bool loop = false;
        bool streaming = false;
        std::shared_ptr<const AudioClip> clip;
        // a stream: its file, its buffers and how many frames of it have played through
        std::unique_ptr<SoundFileReader> reader;
        std::array<ALuint, STREAM_BUFFERS> streamBuffers{};
        std::array<std::int64_t, STREAM_BUFFERS> bufferFrames{};
        bool streamBuffersMade = false;
        bool atEnd = false;
        std::int64_t consumed = 0;
        std::vector<std::int16_t> scratch;
    };
    // The weak pointer lets a clip go even though its buffer is cached. The address finds the
    // entry, but a new clip can get a dead one's address, so bufferFor() removes expired entries
    // before it compares.
    struct Cached {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        ALuint buffer = 0;
    };

    // One context is current per process; with more than one backend alive, each makes its own current.
    void current() const {
        if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
    }

    Voice* find(audio::Voice voice) {
        if (voice == 0 || voice > _voices.size() || !_voices[voice - 1].used) return nullptr;
        return &_voices[voice - 1];
    }
    const Voice* find(audio::Voice voice) const { return const_cast<OpenAlBackend*>(this)->find(voice); }

    void apply(Voice& v, const VoiceParams& p) {
        alSourcef(v.source, AL_GAIN, p.gain);
        // OpenAL's default maximum is 1, which would hold back any gain above that.
        alSourcef(v.source, AL_MAX_GAIN, MAX_GAIN);
        alSourcef(v.source, AL_PITCH, p.pitch);
        if (p.spatial) {
            ALfloat position[3];
            toAl(p.position, position);
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(v.source, AL_POSITION, position);
            // With the inverse clamped model and rolloff 1 the gain falls as min / distance: for a
            // min of 1 it is 1/2 at 2 units and 1/10 at 10. Nearer than min it stays full, and
            // past max it stops falling rather than going silent.
            alSourcef(v.source, AL_REFERENCE_DISTANCE, p.minDistance);
            alSourcef(v.source, AL_MAX_DISTANCE, p.maxDistance);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // A relative source at the origin sits on the listener. These are set each time
            // because the slot may have held a spatial sound before.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    void release(Voice& v) {
        // The stop comes first because OpenAL does not let AL_BUFFER change on a playing source.
        // The clip is let go only after the source is detached, since its cached buffer may be
        // deleted once the clip is gone.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);  // unqueues a stream's buffers too
        v.reader.reset();
        v.clip.reset();
        v.used = false;
        v.paused = false;
    }

    // The clip's samples in an OpenAL buffer, made on its first play; buffers of clips gone are freed here.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        ALuint found = 0;
        for (std::size_t i = 0; i < _buffers.size();) {
            if (_buffers[i].clip.expired()) {
                alDeleteBuffers(1, &_buffers[i].buffer);
                // Fills the gap with the last entry and leaves i alone, so the entry moved in is
                // checked too.
                _buffers[i] = _buffers.back();
                _buffers.pop_back();
                continue;
            }
            if (_buffers[i].key == clip.get()) found = _buffers[i].buffer;
            ++i;
        }
        if (found) return found;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // OpenAL keeps its own copy: the clip need not keep one too.
        const std::vector<std::int16_t> data = clip->copySamples();
        alBufferData(buffer, formatOf(clip->channels()), data.data(), static_cast<ALsizei>(data.size() * sizeof(std::int16_t)),
                     clip->frequency());
        _buffers.push_back({clip, clip.get(), buffer});
        return buffer;
    }

    // The next chunk of the stream into `buffer`; a looping stream wraps to its start. False when
    // nothing is left.
    bool fill(Voice& v, ALuint buffer) {
        const int channels = v.clip->channels();
        std::int64_t got = 0;
        // A looping clip of 5000 frames gives 5000, rewinds and adds 3192 more, so the seam falls
        // inside a chunk and leaves no gap.
        while (got < STREAM_FRAMES) {
            std::int64_t n = v.reader->read(v.scratch.data() + got * channels, STREAM_FRAMES - got);
            got += n;
            if (n > 0) continue;
            if (!v.loop || !v.reader->rewind() || v.clip->samples() <= 0) break;
        }
        if (got < STREAM_FRAMES && !v.loop) v.atEnd = true;
        if (got == 0) {
            v.atEnd = true;
            return false;
        }
        alBufferData(buffer, formatOf(channels), v.scratch.data(), static_cast<ALsizei>(got * channels * sizeof(std::int16_t)),
                     v.clip->frequency());
        for (std::size_t i = 0; i < STREAM_BUFFERS; ++i)
            if (v.streamBuffers[i] == buffer) v.bufferFrames[i] = got;
        return true;
    }

    void refillStreams() {
        for (Voice& v : _voices) {
            if (!v.used || !v.streaming) continue;
            ALint processed = 0;
            alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0) {
                ALuint b = 0;
                alSourceUnqueueBuffers(v.source, 1, &b);
                for (std::size_t i = 0; i < STREAM_BUFFERS; ++i)
                    if (v.streamBuffers[i] == b) v.consumed += v.bufferFrames[i];
                if (!v.atEnd && fill(v, b)) alSourceQueueBuffers(v.source, 1, &b);
            }
            ALint state = AL_STOPPED;
            ALint queued = 0;
            // The state is read after the refill: OpenAL stops a source that has used up its
            // queue, and queuing more does not start it again.
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
            if (state == AL_STOPPED && queued > 0 && !v.paused) alSourcePlay(v.source);  // ran dry: go on
            if (state == AL_STOPPED && queued == 0) v.atEnd = true;
        }
    }

    ALCdevice* _device;
    ALCcontext* _context;
    LPALCRENDERSAMPLESSOFT _render;  // set for a capture
    std::unique_ptr<SoundFileWriter> _capture;
    int _rate;
    double _owed = 0.0;
    std::vector<std::int16_t> _mix;
    // Grows only in the constructor, so pointers from find() stay good and a voice number keeps
    // naming the same slot.
    std::vector<Voice> _voices;
    std::vector<Cached> _buffers;
};

std::string driversSetting() {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return drivers ? std::string(" (ALSOFT_DRIVERS=") + drivers + ")" : std::string();
}

}  // namespace

// Reports failure by returning null, with the reason in whyNot unless that is null, so the caller
// can go on without sound.
std::unique_ptr<AudioBackend> openOpenAlDevice(std::string* whyNot) {
    auto fail = [&](std::string why) -> std::unique_ptr<AudioBackend> {
        if (whyNot) *whyNot = std::move(why);
        return nullptr;
    };
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return fail("OpenAL opened no output device" + driversSetting());
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return fail("OpenAL made no context on the output device");
    }
    auto backend = std::make_unique<OpenAlBackend>(device, context, nullptr, nullptr, 0);
    // The backend owns the device and context by now, so dropping it closes both.
    if (!backend->usable()) return fail("the output device gave no sources to play on");
    return backend;
}

// Throws on failure, where openOpenAlDevice() returns null. Nothing is heard: the mix advances
// only when advance() asks for frames.
std::unique_ptr<AudioBackend> openOpenAlCapture(const std::filesystem::path& wavFile, int sampleRate) {
    auto fail = [](const std::string& why) -> std::unique_ptr<AudioBackend> {
        throw std::runtime_error("[openOpenAlCapture] " + why);
    };
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("this OpenAL has no loopback device (ALC_SOFT_loopback); use OpenAL Soft.");
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !render) return fail("OpenAL's loopback functions are missing.");
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return fail("OpenAL opened no loopback device.");
    if (!formatSupported(device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        return fail("the loopback device cannot mix 16-bit stereo at " + std::to_string(sampleRate) + " Hz; pick another rate such as 48000.");
    }
    // Plain stereo panning, no HRTF: what is measured should not depend on the machine's OpenAL settings.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    // The attributes must agree with _mix and the WAV file: 16-bit, two channels, the same rate.
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return fail("OpenAL made no context on the loopback device.");
    }
    std::unique_ptr<SoundFileWriter> writer;
    // No backend owns the context and device yet, so they are closed by hand before the error goes
    // on.
    try {
        writer = std::make_unique<SoundFileWriter>(wavFile, SoundFileFormat::Wav16, 2, sampleRate, "openOpenAlCapture");
    } catch (...) {
        alcDestroyContext(context);
        alcCloseDevice(device);
        throw;
    }
    auto backend = std::make_unique<OpenAlBackend>(device, context, render, std::move(writer), sampleRate);
    if (!backend->usable()) return fail("the loopback device gave no sources to play on.");
    return backend;
}

}  // namespace engine::audio

namespace engine {

bool installOpenAlAudio(World& world) {
    // The module is added even when no device opens; its backend is then left as it was.
    AudioModule& module = world.moduleOrAdd<AudioModule>();
    std::string why;
    std::unique_ptr<audio::AudioBackend> backend = audio::openOpenAlDevice(&why);
    if (!backend) {
        Log::warning("[installOpenAlAudio] No sound: " + why + ". The game plays on silently; check the sound device or ALSOFT_DRIVERS.");
        return false;
    }
    module.setBackend(std::move(backend));
    return true;
}

}  // namespace engine
