#pragma once
// A mixer: a tree of groups, each with a volume in decibels, and parameters exposed by name that set
// a group's volume. A source sent to a group sounds at its own volume times the group's gain, which is
// the product of the linear gains of the group and every group above it up to the root.
//
// Authored in content as a data asset:
//   { "kind": "asset", "type": "AudioMixer", "fields": {
//       "_groups": [ { "name": "Master" },
//                    { "name": "Music", "parent": "Master", "volume": -6 },
//                    { "name": "SFX", "parent": "Master" } ],
//       "_exposedParameters": [ { "name": "MasterVolume", "group": "Master" },
//                               { "name": "MusicVolume", "group": "Music" } ] } }
// A group without a parent is a root; a parent must be another group of the same mixer. The tree is
// checked on first use: a mistake throws "[AudioMixer::build] ..." naming the mixer and the group.
//
//   mixer->setFloat("MasterVolume", -10.0f);             // dB, -80 (silence) .. +20
//   auto music = mixer->findMatchingGroups("Music");     // {Master/Music}
//   source.setOutputAudioMixerGroup(music[0]);
#include "engine/core/Asset.h"

#include <boost/describe/class.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioMixerGroupSettings {
    std::string name;
    std::string parent;   // empty: a root
    float volume = 0.0f;  // dB
};
BOOST_DESCRIBE_STRUCT(AudioMixerGroupSettings, (), (name, parent, volume))

struct AudioMixerParameter {
    std::string name;
    std::string group;  // the group whose volume it sets
};
BOOST_DESCRIBE_STRUCT(AudioMixerParameter, (), (name, group))

class AudioMixerGroup {
public:
    static constexpr float MIN_DB = -80.0f;  // at or below: silence
    static constexpr float MAX_DB = 20.0f;

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, float volumeDb);

    const std::string& name() const { return _name; }
    std::string path() const;  // names from the root down, joined by '/': "Master/Music"
    const std::shared_ptr<AudioMixerGroup>& parent() const { return _parent; }
    float volume() const { return _volumeDb; }
    void setVolume(float decibels);  // clamped to MIN_DB..MAX_DB
    // This group's linear gain times its parent's, up to the root.
    float gain() const;

    static float decibelsToGain(float decibels);

private:
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _parent;  // a source holding a group keeps its chain alive
    float _volumeDb = 0.0f;
    float _linear = 1.0f;
};

class AudioMixer final : public Asset {
    BL_ASSET(AudioMixer)
public:
    AudioMixer() = default;
    // A mixer made in code; checked at once.
    static std::shared_ptr<AudioMixer> create(std::string name, std::vector<AudioMixerGroupSettings> groups,
                                              std::vector<AudioMixerParameter> exposedParameters = {});

    // The groups whose path matches `subPath` at name boundaries, at its end or followed by more of
    // it ("Music" matches "Master/Music" and "Master/Music/Stingers", not "Master/Musical"), parents
    // before children. Empty when none match.
    std::vector<std::shared_ptr<AudioMixerGroup>> findMatchingGroups(std::string_view subPath) const;
    // Every group, parents before children.
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const;

    // An exposed parameter, in dB. Unknown names throw std::invalid_argument listing the exposed ones.
    void setFloat(std::string_view name, float decibels);
    float getFloat(std::string_view name) const;
    // Back to the volume the mixer was authored with.
    void clearFloat(std::string_view name);
    std::vector<std::string> exposedParameterNames() const;

private:
    struct Exposed {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
        float authored = 0.0f;
    };
    void build() const;
    const Exposed& exposed(std::string_view name, const char* method) const;
    std::string label() const;

    std::vector<AudioMixerGroupSettings> _groups;
    std::vector<AudioMixerParameter> _exposedParameters;
    // Built from the settings above on first use (content sets the fields after making the asset).
    mutable bool _built = false;
    mutable std::vector<std::shared_ptr<AudioMixerGroup>> _tree;  // parents before children
    mutable std::vector<Exposed> _exposed;
    BOOST_DESCRIBE_CLASS(AudioMixer, (Asset), (), (), (_groups, _exposedParameters))
};

}  // namespace engine
