#pragma once
// The game's sound-effect player: effects by AudioFX, each row of its table naming a BasicAudioSO.
// It adds nothing to the framework's player; it exists so that content can name the closed type.
#include "game/audio/AudioFX.h"

#include "framework/audio/BaseAudioPlayer.h"

#include <boost/describe/class.hpp>

class AudioPlayer final : public Tovik::BaseAudioPlayer<AudioFX> {
    BL_COMPONENT(AudioPlayer)

    BOOST_DESCRIBE_CLASS(AudioPlayer, (Tovik::BaseAudioPlayer<AudioFX>), (), (), ())
};
