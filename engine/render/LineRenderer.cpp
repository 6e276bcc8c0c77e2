/*
 * Keeps a line's points in the space they were given and converts them to world space only when
 * read. Bounds are built from those converted points, then widened by the strip's thickness, so
 * they are recomputed on every call.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

void LineRenderer::setPositionCount(int count) {
    if (count < 0) throw std::invalid_argument("[LineRenderer::setPositionCount] The count must be 0 or more, got " + std::to_string(count) + ".");
    // Points that remain keep their values: going from 2 to 4 appends two zero points, going back
    // to 2 drops them.
    _positions.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
}

void LineRenderer::setPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("[LineRenderer::setPosition] Index " + std::to_string(index) + " is outside the " +
                                std::to_string(positionCount()) + " points; call setPositionCount first.");
    _positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("[LineRenderer::getPosition] Index " + std::to_string(index) + " is outside the " +
                                std::to_string(positionCount()) + " points.");
    return _positions[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::worldPositions() const {
    // The flag is applied on reading, so switching it reinterprets the stored points without
    // rewriting them.
    if (_useWorldSpace) return _positions;
    std::vector<glm::vec3> out;
    out.reserve(_positions.size());
    for (const glm::vec3& p : _positions) out.push_back(transform().transformPoint(p));
    return out;
}

// Start 0.1, end 0.3 and multiplier 2 give 0.4 at t = 0.5.
float LineRenderer::widthAt(float t) const { return Mathf::lerp(_startWidth, _endWidth, t) * _widthMultiplier; }

Color LineRenderer::colorAt(float t) const { return Color::lerp(_startColor, _endColor, t); }

Bounds LineRenderer::bounds() const {
    const std::vector<glm::vec3> points = worldPositions();
    if (points.empty()) return Bounds(transform().position(), glm::vec3(0.0f));
    // Starts from the first point, since a box begun at the origin would stretch from there to a
    // distant line.
    Bounds b(points.front(), glm::vec3(0.0f));
    for (const glm::vec3& p : points) b.encapsulate(p);
    // Widths 0.1 and 0.4 with multiplier 2 give a margin of 0.4. It goes on every axis because the
    // strip turns with the camera.
    const float half = std::max(std::fabs(_startWidth), std::fabs(_endWidth)) * std::fabs(_widthMultiplier) * 0.5f;
    b.extents += glm::vec3(half);
    return b;
}

}  // namespace engine
