/*
 * Checks a mixer's authored settings and turns them into a tree of groups, then looks groups and
 * exposed parameters up in that tree. The work is done in build(), which the lookups call first
 * and which returns at once after it has succeeded. The tree and the exposed parameters share the
 * same group objects, so a volume set by parameter name changes the gain of a source that holds
 * the group. A group caches its own linear gain, and the chain of parents is multiplied out when
 * the gain is asked for.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace engine {

namespace {

// Makes the lists in the error messages: "Master" and "SFX" give "Master, SFX", and an empty list
// gives "none".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// subPath matches at a name boundary of path and runs to its end or to another boundary.
bool matchesAtBoundary(std::string_view path, std::string_view subPath) {
    if (subPath.empty()) return true;
    // Tries the start of each name in turn. "Music" against "Master/Musical" fails at 0, then
    // matches the letters at 7, but the match ends at 12 on an 'a' and not on '/' or the end, so
    // the answer is false.
    for (std::size_t at = 0; at <= path.size();) {
        if (path.substr(at, subPath.size()) == subPath) {
            std::size_t end = at + subPath.size();
            if (end == path.size() || path[end] == '/') return true;
        }
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- group

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, float volumeDb)
    : _name(std::move(name)), _parent(std::move(parent)) {
    setVolume(volumeDb);
}

std::string AudioMixerGroup::path() const { return _parent ? _parent->path() + "/" + _name : _name; }

// NaN is refused first because std::clamp would let it through; infinities end up at the limits.
// The linear value is stored along with the decibels, so gain() needs no pow() per call, and both
// must change together.
void AudioMixerGroup::setVolume(float decibels) {
    if (std::isnan(decibels)) throw std::invalid_argument("[AudioMixerGroup::setVolume] Group '" + _name + "': the volume is not a number.");
    _volumeDb = std::clamp(decibels, MIN_DB, MAX_DB);
    _linear = decibelsToGain(_volumeDb);
}

// Walks up to the root on each call, so a change to a parent counts at once. Two nested groups at
// -6 dB give about 0.5 * 0.5 = 0.25, and one silent group above makes the result 0.
float AudioMixerGroup::gain() const {
    float g = _linear;
    for (const AudioMixerGroup* p = _parent.get(); p; p = p->_parent.get()) g *= p->_linear;
    return g;
}

// 0 dB gives 1, -6 dB about 0.5 and 20 dB gives 10. The formula would still give 0.0001 at -80 dB,
// so the bottom of the range is cut to exact silence.
float AudioMixerGroup::decibelsToGain(float decibels) {
    if (decibels <= MIN_DB) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

// ---------------------------------------------------------------- mixer

std::shared_ptr<AudioMixer> AudioMixer::create(std::string name, std::vector<AudioMixerGroupSettings> groups,
                                               std::vector<AudioMixerParameter> exposedParameters) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->setName(std::move(name));
    mixer->_groups = std::move(groups);
    mixer->_exposedParameters = std::move(exposedParameters);
    mixer->build();
    return mixer;
}

std::string AudioMixer::label() const {
    std::string l = "Mixer '" + name() + "'";
    if (!path().empty()) l += " (" + path() + ")";
    return l;
}

// Const because lookups trigger it; the results are mutable. They are stored only at the very end,
// so a failed build leaves the mixer unbuilt and the next lookup checks again and throws again.
void AudioMixer::build() const {
    if (_built) return;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error("[AudioMixer::build] " + label() + ": " + what);
    };
    // Names must be unique and non-empty because parents are found by name, and an empty parent
    // name means a root. All names are collected before the parents are checked, so a child may be
    // listed ahead of its parent.
    std::vector<std::string> names;
    for (const auto& g : _groups) {
        if (g.name.empty()) fail("a group has no name; give every entry of \"_groups\" a \"name\".");
        if (g.name.find('/') != std::string::npos) fail("group '" + g.name + "': a name may not hold '/', which joins a group's path.");
        if (std::find(names.begin(), names.end(), g.name) != names.end())
            fail("two groups are named '" + g.name + "'; group names must be unique.");
        names.push_back(g.name);
    }
    if (_groups.empty()) fail("it has no groups; add at least a root group (one without a \"parent\") to \"_groups\".");
    for (const auto& g : _groups)
        if (!g.parent.empty() && std::find(names.begin(), names.end(), g.parent) == names.end())
            fail("group '" + g.name + "' names parent '" + g.parent + "', which is not one of its groups (" + joined(names) + ").");

    // Parents before children, each level in authoring order; whatever is left over sits in a cycle.
    std::vector<std::shared_ptr<AudioMixerGroup>> tree;
    std::vector<bool> placed(_groups.size(), false);
    // Goes down into a group's children before its next sibling. With Master, Music under Master,
    // SFX under Master and Stingers under Music, the order is Master, Music, Stingers, SFX. It is
    // a std::function so that it can call itself.
    std::function<void(const std::string&, const std::shared_ptr<AudioMixerGroup>&)> place =
        [&](const std::string& parentName, const std::shared_ptr<AudioMixerGroup>& parent) {
            for (std::size_t i = 0; i < _groups.size(); ++i) {
                if (placed[i] || _groups[i].parent != parentName) continue;
                placed[i] = true;
                auto group = std::make_shared<AudioMixerGroup>(_groups[i].name, parent, _groups[i].volume);
                tree.push_back(group);
                place(group->name(), group);
            }
        };
    place("", nullptr);
    // A group that names itself as parent passes the parent check above, but no walk from a root
    // reaches it, so it is caught here.
    for (std::size_t i = 0; i < _groups.size(); ++i)
        if (!placed[i]) fail("group '" + _groups[i].name + "' is its own ancestor (the parents form a cycle); one group must be a root.");

    std::vector<Exposed> exposed;
    for (const auto& p : _exposedParameters) {
        if (p.name.empty()) fail("an exposed parameter has no name.");
        for (const auto& e : exposed)
            if (e.name == p.name) fail("two exposed parameters are named '" + p.name + "'.");
        auto it = std::find_if(tree.begin(), tree.end(), [&](const auto& g) { return g->name() == p.group; });
        if (it == tree.end())
            fail("exposed parameter '" + p.name + "' names group '" + p.group + "', which is not one of its groups (" + joined(names) + ").");
        // The value clearFloat() returns to is read from the built group, so it is already
        // clamped: 30 in the settings is restored as 20.
        exposed.push_back({p.name, *it, (*it)->volume()});
    }
    _tree = std::move(tree);
    _exposed = std::move(exposed);
    _built = true;
}

const std::vector<std::shared_ptr<AudioMixerGroup>>& AudioMixer::groups() const {
    build();
    return _tree;
}

// Keeps the tree's order, so the first result is never below another result in the tree;
// AudioSource relies on this when it takes the front one. An empty subPath returns every group.
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::findMatchingGroups(std::string_view subPath) const {
    build();
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& g : _tree)
        if (matchesAtBoundary(g->path(), subPath)) out.push_back(g);
    return out;
}

// The method argument is the public caller's name, used in the error text. The returned reference
// stays good because the list is not changed once built.
const AudioMixer::Exposed& AudioMixer::exposed(std::string_view name, const char* method) const {
    build();
    for (const auto& e : _exposed)
        if (e.name == name) return e;
    throw std::invalid_argument(std::string("[AudioMixer::") + method + "] " + label() + " exposes no parameter '" + std::string(name) +
                                "' (it exposes: " + joined(exposedParameterNames()) + "); add it to \"_exposedParameters\".");
}

// The volume is clamped by the group. Voices already playing through it pick the change up at the
// module's next update, which works out their gain again.
void AudioMixer::setFloat(std::string_view name, float decibels) { exposed(name, "setFloat").group->setVolume(decibels); }

float AudioMixer::getFloat(std::string_view name) const { return exposed(name, "getFloat").group->volume(); }

void AudioMixer::clearFloat(std::string_view name) {
    const Exposed& e = exposed(name, "clearFloat");
    e.group->setVolume(e.authored);
}

std::vector<std::string> AudioMixer::exposedParameterNames() const {
    build();
    std::vector<std::string> names;
    for (const auto& e : _exposed) names.push_back(e.name);
    return names;
}

}  // namespace engine
