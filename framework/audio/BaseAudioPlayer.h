#pragma once
// Plays sound effects by a value of the game's own enumeration T instead of by asset. The table from
// effect to sound is a setting; every request goes to the scene's AudioManager, on a pooled source.
// A persistent singleton, one per T, while the manager is scene-scoped: requests made while no manager
// exists do nothing.
//
//   class AudioPlayer : public Tovik::BaseAudioPlayer<AudioFX> { BL_COMPONENT(AudioPlayer) ... };
//   AudioPlayer::PlaySFX(AudioFX::Throw);                          // 2D
//   AudioPlayer::PlaySFX(AudioFX::Landing, true, true);           // 3D, and not while it still sounds
//
// The first row whose effect equals the request is used; later rows with that effect are never reached.
// An effect without a row is logged by its enumeration name (describe T with BOOST_DESCRIBE_ENUM).
#include "framework/audio/AudioData.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/BasicAudioSO.h"
#include "framework/core/SingletonDontDestroy.h"

#include "engine/core/Log.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enum_to_string.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace Tovik {

template <class T>
class BaseAudioPlayer : public SingletonDontDestroy<BaseAudioPlayer<T>> {
public:
    using Row = AudioData<T>;

    // With onlyOnce, nothing while the effect still sounds.
    static void PlaySFX(T soundFX, bool mode3D = false, bool onlyOnce = false) {
        BaseAudioPlayer* player = BaseAudioPlayer::instance();
        if (!player) return;
        if (onlyOnce && player->isPlaying(soundFX)) return;
        player->playSFX(soundFX, mode3D);
    }
    static void StopSFX(T soundFX) {
        if (BaseAudioPlayer* player = BaseAudioPlayer::instance()) player->stopSFX(soundFX);
    }
    static bool IsPlaying(T soundFX) { return requirePlayer("[AudioPlayer::IsPlaying]").isPlaying(soundFX); }
    static std::shared_ptr<BasicAudioSO> BringAuidoSO(T soundFX) {
        BaseAudioPlayer* player = BaseAudioPlayer::instance();
        return player ? player->bringAudioSO(soundFX) : nullptr;
    }
    static void StopAllSFX() { requirePlayer("[AudioPlayer::StopAllSFX]").stopAllSFX(); }

    void playSFX(T soundFX, bool mode3D = false) {
        if (const Row* row = find(soundFX)) {
            if (AudioManager* manager = AudioManager::instance()) manager->play(row->audio, mode3D);
            return;
        }
        engine::Log::warning("[AudioPlayer::playerSFX] Could not found SFX: '" + effectName(soundFX) + "'");
    }
    void stopSFX(T soundFX) {
        if (const Row* row = find(soundFX))
            if (AudioManager* manager = AudioManager::instance()) manager->stop(row->audio);
    }
    bool isPlaying(T soundFX) const {
        const Row* row = find(soundFX);
        if (!row) return false;
        AudioManager* manager = AudioManager::instance();
        return manager && manager->isPlaying(row->audio);
    }
    std::shared_ptr<BasicAudioSO> bringAudioSO(T soundFX) const {
        const Row* row = find(soundFX);
        return row ? row->audio : nullptr;
    }
    void stopAllSFX() {
        AudioManager* manager = AudioManager::instance();
        if (!manager) return;
        for (const Row& row : _audioList) manager->stop(row.audio);
    }

    const std::vector<Row>& audioList() const { return _audioList; }

    // The enumeration name of an effect; its number when T is not described.
    static std::string effectName(T soundFX) {
        if constexpr (boost::describe::has_describe_enumerators<T>::value) {
            if (const char* named = boost::describe::enum_to_string(soundFX, nullptr)) return named;
        }
        return std::to_string(static_cast<std::underlying_type_t<T>>(soundFX));
    }

    bool wantsFrameCallbacks() const override { return false; }

private:
    static BaseAudioPlayer& requirePlayer(const char* where) {
        BaseAudioPlayer* player = BaseAudioPlayer::instance();
        if (!player)
            throw std::logic_error(std::string(where) +
                                   " No sound-effect player exists (or the application is quitting); put the game's AudioPlayer in the "
                                   "first scene.");
        return *player;
    }
    const Row* find(T soundFX) const {
        for (const Row& row : _audioList)
            if (row.soundFX == soundFX) return &row;
        return nullptr;
    }

    std::vector<Row> _audioList;

    BOOST_DESCRIBE_CLASS(BaseAudioPlayer, (SingletonDontDestroy<BaseAudioPlayer<T>>), (), (), (_audioList))
};

}  // namespace Tovik
