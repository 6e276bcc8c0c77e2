#pragma once
// The land being fought over, as the battle sees it: its check points, groups, camera marker, the two
// countries, the difficulty and whether it teaches. The map provides it (the current land of the current
// continent, LevelItem); the battle reads it here and never includes the map.
//
//   if (LandInPlay* land = LandInPlay::current())
//       for (const engine::Ref<CheckPoint>& point : land->checkPoints()) ...
#include "game/data/CountryType.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <vector>

class CheckPoint;
class ConfigSO;
class ControlGroup;

namespace engine {
class Component;
}

class LandInPlay {
public:
    virtual const std::vector<engine::Ref<CheckPoint>>& checkPoints() const = 0;
    virtual const std::vector<engine::Ref<ControlGroup>>& groups() const = 0;
    virtual engine::Transform* cameraMarker() const = 0;  // where the camera stands for the battle
    virtual CountryType playerCountry() const = 0;
    virtual CountryType opponentCountry() const = 0;
    virtual const std::shared_ptr<ConfigSO>& difficulty() const = 0;  // the opponent's skill; may be empty
    virtual bool isTutorial() const = 0;

    // The land in play: asks the source the map installed for this run; null without one, or when the
    // source has no land in play.
    static LandInPlay* current();

protected:
    ~LandInPlay() = default;
};

// What the map installs for the run so that the battle can find the land in play.
class LandInPlaySource {
public:
    virtual LandInPlay* currentLandInPlay() const = 0;

    // `owner` is the component behind the source: once it is destroyed the battle sees no land. A later
    // install replaces an earlier one; uninstall forgets the source only if it is still the installed one.
    static void install(engine::Component& owner, const LandInPlaySource& source);
    static void uninstall(const LandInPlaySource& source);

protected:
    ~LandInPlaySource() = default;
};
