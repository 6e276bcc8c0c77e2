#pragma once
// The player's drag-to-throw. Press on an own resting group, pull back like a slingshot (the aim points
// from the finger to the group), release: the group's velocity becomes the aim times the force factor.
// Input is read only while the state is PLAYING; a drag under way when the state leaves PLAYING is
// dropped (selection, line and arrow cleared). While a pull is held, the landing marker stands where the
// group would come to rest if let go now.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunValue.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <optional>

class GroupController : public engine::Component {
    BL_COMPONENT(GroupController)
public:
    static constexpr int GROUP_LAYER = 9;              // the groups' colliders
    static constexpr float GROUP_RAY_LENGTH = 5000.0f;

    // The group under the pointer when it can move, else null.
    engine::Transform* rayForDetectGroup() const;
    // Where the pointer meets anything; the zero vector when nothing is hit.
    glm::vec3 rayForDetectPoint() const;
    // From the finger to the selected group, horizontal, at most _maxForceLenght long.
    glm::vec3 calcForceDir() const;
    // The velocity a release with this aim gives: aim times the force factor, halved on the tutorial.
    glm::vec3 launchVelocity(const glm::vec3& aim) const;
    // Where the selected group would rest after a release with this aim, other groups aside: in open
    // ground where its speed drops below STOP_DISTANCE, else where it first meets the border or an
    // obstacle. Empty without a selection or when it would never slow to rest.
    std::optional<glm::vec3> predictedRest(const glm::vec3& aim) const;

    // Releases that launched a group in this run (scene reloads keep it): the simulator counts throws
    // with it, and the throw hint retires at the first.
    static int throwCount() { return _throwCount; }

    // The pull that gives the fastest throw; a longer one adds nothing.
    float maxForceLength() const { return _maxForceLenght; }
    bool isSelected() const { return _isSelected; }
    engine::Transform* selectedGroup() const { return _selectedGroup.get(); }
    engine::Transform* arrowHead() const { return _arrowHead.get(); }
    void setArrowHead(engine::Transform* arrowHead) { _arrowHead = arrowHead; }
    engine::Transform* landingMarker() const { return _landingMarker.get(); }
    void setLandingMarker(engine::Transform* marker) { _landingMarker = marker; }

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    void clearAim();

    float _maxForceLenght = 25.0f;
    float _forceFactor = 10.0f;
    engine::Ref<engine::Transform> _arrowHead;
    engine::Ref<engine::Transform> _landingMarker;
    engine::Ref<engine::Transform> _selectedGroup;
    bool _isSelected = false;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    bool _wasPlaying = false;
    static inline engine::RunValue<int> _throwCount{0};

    BOOST_DESCRIBE_CLASS(GroupController, (engine::Component), (), (), (_maxForceLenght, _forceFactor, _arrowHead, _landingMarker))
};
