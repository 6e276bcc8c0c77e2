/*
 * Scales each turn by the frame's time, so the speed does not depend on the frame rate.
 */
#include "game/helpers/InfinityRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void InfinityRotate::update() { transform().rotate(_rotDirection * engine::Time::deltaTime() * _speed); }
