/*
 * Supplies the data types that content tests fill from JSON and then read back. The described
 * types list their members for Boost.Describe, and keys in the test texts, such as _speed or
 * aiFactor, are those member names. Components keep the fields that content sets private, so
 * values arrive through the description and tests read them through getters, while assets keep
 * theirs public. References join the types: a ContinentProbe holds LandProbes, and a LandProbe
 * holds Movers and a LevelConfigSO.
 */
#pragma once
// Small components and assets that exercise every field form the content module supports.
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <boost/describe/class.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content_test {

enum class Mode : std::uint8_t { Idle = 0, Patrol = 1, Chase = 2 };

struct Waypoint {
    std::string label;
    glm::vec2 offset{0.0f};
    float wait = 0.0f;
};
// The listed names serve as the keys of a route record, as in "_route": [{"label": "a"}]. A member
// missing from the list would be invisible to code that walks the description.
BOOST_DESCRIBE_STRUCT(Waypoint, (), (label, offset, wait))

// Shaped like the game's progress record: public fields, saved in declaration order.
class SampleDataSO : public engine::Asset {
    BL_ASSET(SampleDataSO)
public:
    int landId = 0;
    int continent = 0;
    int version = 0;
    std::int64_t firstLaunchTime = 0;
    std::int64_t initialPlayTime = 0;
    bool disableAds = false;
    bool disableHaptic = false;
    bool sound = false;
};
// Boost.Describe keeps the order of this list and does not compare it with the declarations, so a
// new field has to go into both places at the same position.
BOOST_DESCRIBE_STRUCT(SampleDataSO, (engine::Asset), (landId, continent, version, firstLaunchTime, initialPlayTime,
                                                      disableAds, disableHaptic, sound))

class PaletteSO : public engine::Asset {
    BL_ASSET(PaletteSO)
public:
    engine::Color main;
    std::vector<engine::Color> swatches;
    std::shared_ptr<SampleDataSO> data;
};
BOOST_DESCRIBE_STRUCT(PaletteSO, (engine::Asset), (main, swatches, data))

// Made from .txt files by a loader registered for the extension.
class TextAsset : public engine::Asset {
    BL_ASSET(TextAsset)
public:
    // Filled whole by the .txt loader and not from JSON fields, which is why this class has no
    // description.
    std::string text;
};

// Shaped like a land's difficulty data asset.
class LevelConfigSO : public engine::Asset {
    BL_ASSET(LevelConfigSO)
public:
    int aiFactor = 1;
};
BOOST_DESCRIBE_STRUCT(LevelConfigSO, (engine::Asset), (aiFactor))

// An asset type nobody registers.
class UnregisteredSO : public engine::Asset {
    BL_ASSET(UnregisteredSO)
public:
    int value = 0;
};
// Described just like the registered assets, so the missing registration is what sets this type
// apart.
BOOST_DESCRIBE_STRUCT(UnregisteredSO, (engine::Asset), (value))

class Marker : public engine::Component {
    BL_COMPONENT(Marker)
public:
    int id() const { return _id; }
    bool wantsFrameCallbacks() const override { return false; }

private:
    int _id = 0;
    // The lists stand for bases, public, protected and private members. The macro sits inside the
    // class because a description made outside could not reach _id.
    BOOST_DESCRIBE_CLASS(Marker, (engine::Component), (), (), (_id))
};

class Mover : public engine::Component {
    BL_COMPONENT(Mover)
public:
    float speed() const { return _speed; }
    void setSpeed(float s) { _speed = s; }
    int laps() const { return _laps; }
    bool loop() const { return _loop; }
    const std::string& label() const { return _label; }
    Mode mode() const { return _mode; }
    const glm::vec3& direction() const { return _direction; }
    const glm::quat& facing() const { return _facing; }
    const engine::Color& tint() const { return _tint; }
    const std::vector<int>& checkpoints() const { return _checkpoints; }
    const std::vector<Waypoint>& route() const { return _route; }
    engine::GameObject* target() const { return _target.get(); }
    void setTarget(engine::GameObject* t) { _target = t; }
    Marker* marker() const { return _marker.get(); }
    const std::vector<engine::Ref<Marker>>& markers() const { return _markers; }
    const std::shared_ptr<SampleDataSO>& data() const { return _data; }
    void setData(std::shared_ptr<SampleDataSO> d) { _data = std::move(d); }
    // Chaser does not override this, so it inherits the same answer.
    bool wantsFrameCallbacks() const override { return false; }

private:
    float _speed = 1.0f;
    int _laps = 0;
    bool _loop = false;
    std::string _label;
    Mode _mode = Mode::Idle;
    glm::vec3 _direction{0.0f, 0.0f, 1.0f};
    // This glm constructor takes w first, so the value is the identity rotation.
    glm::quat _facing{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color _tint = engine::Color::white();
    std::vector<int> _checkpoints;
    std::vector<Waypoint> _route;
    engine::Ref<engine::GameObject> _target;
    engine::Ref<Marker> _marker;
    std::vector<engine::Ref<Marker>> _markers;
    std::shared_ptr<SampleDataSO> _data;
    // Names every field above in declaration order. A field added to the class but not here would
    // compile, yet the description would not show it.
    BOOST_DESCRIBE_CLASS(Mover, (engine::Component), (), (),
                         (_speed, _laps, _loop, _label, _mode, _direction, _facing, _tint, _checkpoints, _route, _target,
                          _marker, _markers, _data))
};

// A derived component: its description lists its base, whose fields come first.
class Chaser : public Mover {
    BL_COMPONENT(Chaser)
public:
    float boost() const { return _boost; }

private:
    float _boost = 2.0f;
    BOOST_DESCRIBE_CLASS(Chaser, (Mover), (), (), (_boost))
};

// Holds a template (by its content path) and assets of every kind.
class Spawner : public engine::Component {
    BL_COMPONENT(Spawner)
public:
    Mover* prefab() const { return _prefab.get(); }
    const std::shared_ptr<PaletteSO>& palette() const { return _palette; }
    const std::shared_ptr<TextAsset>& notes() const { return _notes; }
    bool wantsFrameCallbacks() const override { return false; }

private:
    // Refers to the Mover component of the template, not to its game object.
    engine::Ref<Mover> _prefab;
    std::shared_ptr<PaletteSO> _palette;
    std::shared_ptr<TextAsset> _notes;
    BOOST_DESCRIBE_CLASS(Spawner, (engine::Component), (), (), (_prefab, _palette, _notes))
};

// Notes what its settings were when it woke: content must set fields before objects wake.
class WakeProbe : public engine::Component {
    BL_COMPONENT(WakeProbe)
public:
    void awake() override {
        // Counting the calls, instead of setting a flag, lets a test tell one wake from two.
        awakeCalls++;
        valueAtAwake = _value;
        markerAtAwake = _marker.get();
    }
    bool wantsFrameCallbacks() const override { return false; }

    int awakeCalls = 0;
    // Starts at -1 while _value starts at 0, so a test can tell a probe that has not woken (-1)
    // from one that woke before its field was set (0).
    int valueAtAwake = -1;
    // Null both before waking and when _marker was still unset at that time; awakeCalls tells the
    // two apart.
    Marker* markerAtAwake = nullptr;

private:
    int _value = 0;
    engine::Ref<Marker> _marker;
    BOOST_DESCRIBE_CLASS(WakeProbe, (engine::Component), (), (), (_value, _marker))
};

// Shaped like the game's land: its groups (template instances inside the land template) and its data.
class LandProbe : public engine::Component {
    BL_COMPONENT(LandProbe)
public:
    const std::vector<engine::Ref<Mover>>& groups() const { return _groups; }
    const std::shared_ptr<LevelConfigSO>& config() const { return _config; }
    int order() const { return _order; }
    bool wantsFrameCallbacks() const override { return false; }

private:
    // Each group is held through its Mover, so the root or child that stands for a group needs
    // that component.
    std::vector<engine::Ref<Mover>> _groups;
    std::shared_ptr<LevelConfigSO> _config;
    int _order = 0;
    BOOST_DESCRIBE_CLASS(LandProbe, (engine::Component), (), (), (_groups, _config, _order))
};

// Shaped like the game's continent: the lands it holds, in order.
class ContinentProbe : public engine::Component {
    BL_COMPONENT(ContinentProbe)
public:
    const std::vector<engine::Ref<LandProbe>>& lands() const { return _lands; }
    bool wantsFrameCallbacks() const override { return false; }

private:
    std::vector<engine::Ref<LandProbe>> _lands;
    BOOST_DESCRIBE_CLASS(ContinentProbe, (engine::Component), (), (), (_lands))
};

}  // namespace content_test
