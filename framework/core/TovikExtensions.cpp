/*
 * Small Transform edits and a random draw, where the three axis setters share one read, replace
 * and write-back of the world position.
 */
#include "framework/core/TovikExtensions.h"

#include "engine/core/Random.h"

namespace Tovik::TovikExtensions {
namespace {
float replaceCoordinate(engine::Transform& transform, int axis, float value) {
    glm::vec3 position = transform.position();
    float previous = position[axis];
    // This changes only the local copy, so setPosition must follow; axis indexes a glm::vec3 and
    // has to be 0 to 2.
    position[axis] = value;
    transform.setPosition(position);
    return previous;
}
}  // namespace

void setScale(engine::Transform& transform, float scale) { transform.setLocalScale(glm::vec3(scale)); }
float setX(engine::Transform& transform, float value) { return replaceCoordinate(transform, 0, value); }
float setY(engine::Transform& transform, float value) { return replaceCoordinate(transform, 1, value); }
float setZ(engine::Transform& transform, float value) { return replaceCoordinate(transform, 2, value); }
float random(const glm::vec2& range) { return engine::Random::range(range.x, range.y); }

}  // namespace Tovik::TovikExtensions
