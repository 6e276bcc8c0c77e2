#pragma once
// A sound authored as a data asset: clips with the rules for the next clip, its pitch and its volume.
//
//   { "kind": "asset", "type": "BasicAudioSO", "fields": {
//       "_clips": ["Resources/Sounds/Throw_1.wav", "Resources/Sounds/Throw_2.wav"],
//       "_volume": { "minValue": 0.8, "maxValue": 1 }, "_usePitch": true, "_randomPitch": true,
//       "_pitch": { "minValue": 0.9, "maxValue": 1.1 } } }
//
// The choices' counters live in the asset, so every caller of one asset walks one sequence of clips and
// pitch steps. play() goes through the AudioManager (which applies the sound switch and records the
// sound); the test* operations bypass it, for trying a sound by hand.
#include "framework/audio/AudioSO.h"
#include "framework/audio/IAudioInternal.h"
#include "framework/audio/MinMaxRangeAttribute.h"
#include "framework/audio/RangedFloat.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <vector>

namespace Tovik {

class BasicAudioSO final : public AudioSO, public IAudioInternal {
    BL_ASSET(BasicAudioSO)
public:
    static constexpr MinMaxRangeAttribute PITCH_RANGE{0.0f, 4.0f};  // bounds _pitch
    static constexpr int MIN_COUNT_FOR_BATCH = 2;                    // bounds _requiredCountForBatch
    static constexpr int MAX_COUNT_FOR_BATCH = 10;

    BasicAudioSO() = default;

    // Binds the source and asks the audio manager to play there.
    void play(engine::AudioSource* source) override;
    void stop() override;
    void resetIndexes() override;
    // Puts the bound source back on the range's lower end and reads it; without a bound source, that end.
    float pitch() override;
    // A fixed pitch from now on: both ends of the range, and the bound source at once.
    void setPitch(float value) override;
    int requiredCountForBatch() const override { return _requiredCountForBatch; }
    bool isLooped() const override { return _loop; }
    engine::AudioSource* source() const override { return _source.get(); }
    void setSource(engine::AudioSource* source) override { _source = source; }

    void playInternal(engine::AudioSource* source) override;
    void stopInternal() override;
    void playBatchInternal(engine::AudioSource* source) override;

    // By hand, past the manager: nothing is recorded and the sound switch is not asked.
    void testPlay(engine::AudioSource* source);
    void testStop();
    void testBatch(engine::AudioSource* source);

    // The run-time counters, for tools and tests.
    int clipPlayIndex() const { return _clipPlayIndex; }
    int batchPlayIndex() const { return _batchPlayIndex; }
    int pitchStep() const { return _pitchStep; }

private:
    std::shared_ptr<AudioSO> self(const char* where);
    // The next clip of `clips`, at random or in order (advancing `index`).
    const std::shared_ptr<engine::AudioClip>& nextClip(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, int& index) const;
    float nextPitch();
    // Puts the chosen clip on the source and starts it; an empty slot leaves the source silent.
    static void start(engine::AudioSource& source);

    std::vector<std::shared_ptr<engine::AudioClip>> _clips;
    std::vector<std::shared_ptr<engine::AudioClip>> _batch;
    int _requiredCountForBatch = 3;
    RangedFloat _volume{1.0f, 1.0f};
    RangedFloat _batchVolume{1.0f, 1.0f};
    RangedFloat _pitch{1.0f, 1.0f};
    int _pitchStepCount = 10;
    bool _randomClipPlay = false;
    bool _randomPitch = false;
    bool _usePitch = false;
    bool _loop = false;

    int _clipPlayIndex = 0;
    int _batchPlayIndex = 0;
    int _pitchStep = 0;
    engine::Ref<engine::AudioSource> _source;

    BOOST_DESCRIBE_CLASS(BasicAudioSO, (), (), (),
                         (_clips, _batch, _requiredCountForBatch, _volume, _batchVolume, _pitch, _pitchStepCount, _randomClipPlay,
                          _randomPitch, _usePitch, _loop))
};

}  // namespace Tovik
