#pragma once
// One row of a sound-effect player's table: an effect of the game's enumeration and its sound.
//   { "soundFX": 3, "audio": "data/audio/Throw.json" }     // the enum as its number
#include "framework/audio/BasicAudioSO.h"

#include <boost/describe/class.hpp>

#include <memory>

namespace Tovik {

template <class T>
struct AudioData {
    T soundFX{};
    std::shared_ptr<BasicAudioSO> audio;

    BOOST_DESCRIBE_CLASS(AudioData, (), (soundFX, audio), (), ())
};

}  // namespace Tovik
