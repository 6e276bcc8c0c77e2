/*
 * On the frame Space goes down, pushes the Rigidbody of the same object along x and z.
 */
#include "game/battle/BouncyBall.h"

#include "engine/core/Time.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

void BouncyBall::update() {
    if (!engine::Input::getKeyDown(engine::KeyCode::Space)) return;
    auto* body = getComponent<engine::Rigidbody>();
    if (!body) return;
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    // With the default force and a 0.02 second frame, this is 200.
    const float scale = engine::Time::deltaTime() * _force * 100.0f;
    body->addForce({r1 * scale, 0.0f, r2 * scale});
}
