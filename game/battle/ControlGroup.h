#pragma once
// The unit that is thrown: a disc-shaped body carrying a small crowd of characters. While the fight
// runs it recomputes every frame which side of the dividing line it stands on, repaints its characters
// and announces a change ("ON_GROUP_SIDE_CHANGED"). A group that was set moving fast has to come to rest
// and sit out a one-second cooldown (the ring) before it can be thrown again.
//
//   Ready (cooldown finished, not thrown) -> Flying (threw(), or speed above STOP_DISTANCE)
//     -> Cooling (speed below STOP_DISTANCE: ring shown) -> 1 s later Ready
#include "game/battle/Cooldown.h"
#include "game/battle/GroupType.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <vector>

class ControlGroup : public engine::Component {
    BL_COMPONENT(ControlGroup)
public:
    GroupType groupType() const { return _groupType; }
    // The body's speed truncated toward zero to a whole number (10.9 gives 10).
    float getSpeed() const;
    // At rest and ready: the only state in which a side may pick the group.
    bool canMove() const;

    // The opponent's throw; the player's throw does the same.
    void threw();
    void onCooldownCallback();
    // Side from the position against a check point of the current land; announces a change.
    void checkSelfSide();
    void addCaracters(int count);

    // Ring of six at 60° steps on the radius, then an inner ring of four at 90° on half the radius.
    glm::vec3 getAvailableLocalPositionByAngle(int iter = 0) const;
    // A random point of the disc away from the saved positions; the zero vector after 101 failures.
    glm::vec3 getAvailableLocalPosition(int iter = 0) const;
    bool isAvailablePosition(const glm::vec3& pos) const;

    bool isThrown() const { return _threw; }
    bool isCooldownFinish() const { return _isCooldownFinish; }
    int groupSize() const { return _groupSize; }
    void setGroupSize(int size) { _groupSize = size; }
    void setGroupType(GroupType type) { _groupType = type; }
    Cooldown* cooldown() const { return _cooldown.get(); }
    void setCooldown(Cooldown* cooldown) { _cooldown = cooldown; }
    std::vector<glm::vec3>& savedPositions() { return _savedPositions; }

    float _radius = 0.0f;  // the ring on which the characters stand, computed at start

    // Resting and overlapping another resting group of its side on the screen: drifts away from it.
    bool isResting() const;
    // How far its crowd reaches from its centre on the floor, as the separation sees it.
    float separationRadius() const;

    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    // The group's own body, asked for several times a frame; looked up again only once it is gone.
    engine::Rigidbody* body() const;

    GroupType _groupType = GroupType::Player;  // the starting side
    int _groupSize = 6;
    engine::Ref<Cooldown> _cooldown;
    std::vector<glm::vec3> _savedPositions;  // kept clear by the random placement
    float _distance = 0.3f;                  // spacing between characters; scales the radius
    bool _threw = false;
    bool _isCooldownFinish = false;
    mutable engine::Ref<engine::Rigidbody> _body;

    BOOST_DESCRIBE_CLASS(ControlGroup, (engine::Component), (), (), (_groupType, _groupSize, _cooldown, _distance))
};
