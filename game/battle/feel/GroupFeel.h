#pragma once
// What a thrown group shows beside its flight: a puff of dust where it comes to rest, and a shake of
// the camera when it hits another group or the border hard. It only watches its own body and contacts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

#include <boost/describe/class.hpp>

class GroupFeel : public engine::Component {
    BL_COMPONENT(GroupFeel)
public:
    engine::ParticleSystem* dust() const { return _dust.get(); }
    int puffs() const { return _puffs; }
    // Speed at which a knock shakes the camera, and the one that shakes it fully.
    float shakeSpeed() const { return _shakeSpeed; }
    float fullShakeSpeed() const { return _fullShakeSpeed; }

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Ref<engine::ParticleSystem> _dust;
    float _restSpeed = 10.0f;       // below it the group counts as at rest (the game's STOP_DISTANCE)
    float _puffSpeed = 25.0f;       // a group that flew at least this fast raises dust when it rests
    int _dustCount = 10;
    float _shakeSpeed = 40.0f;
    float _fullShakeSpeed = 160.0f;
    engine::Ref<engine::Rigidbody> _body;
    float _topSpeed = 0.0f;  // of the flight under way
    int _puffs = 0;

    BOOST_DESCRIBE_CLASS(GroupFeel, (engine::Component), (), (),
                         (_dust, _restSpeed, _puffSpeed, _dustCount, _shakeSpeed, _fullShakeSpeed))
};
