#pragma once
// A polyline drawn as a camera-facing strip (aim lines). Width and colour run from the start values
// at the first point to the end values at the last. Positions are world coordinates when
// useWorldSpace() (the default), else local to the object.
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

#include <boost/describe/class.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine {

class LineRenderer : public Renderer {
    BL_COMPONENT(LineRenderer)

public:
    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Grows with points at the origin or drops points from the end; >= 0.
    void setPositionCount(int count);
    void setPosition(int index, const glm::vec3& position);  // 0 <= index < positionCount(), else throws
    glm::vec3 getPosition(int index) const;
    const std::vector<glm::vec3>& positions() const { return _positions; }
    void setPositions(std::vector<glm::vec3> positions) { _positions = std::move(positions); }
    // The points in world space, whichever space they are kept in.
    std::vector<glm::vec3> worldPositions() const;

    bool useWorldSpace() const { return _useWorldSpace; }
    void setUseWorldSpace(bool world) { _useWorldSpace = world; }
    bool loop() const { return _loop; }  // joins the last point to the first
    void setLoop(bool loop) { _loop = loop; }

    float startWidth() const { return _startWidth; }
    void setStartWidth(float width) { _startWidth = width; }
    float endWidth() const { return _endWidth; }
    void setEndWidth(float width) { _endWidth = width; }
    float widthMultiplier() const { return _widthMultiplier; }
    void setWidthMultiplier(float m) { _widthMultiplier = m; }
    const Color& startColor() const { return _startColor; }
    void setStartColor(const Color& c) { _startColor = c; }
    const Color& endColor() const { return _endColor; }
    void setEndColor(const Color& c) { _endColor = c; }
    // Along the line, t from 0 (first point) to 1 (last point).
    float widthAt(float t) const;
    Color colorAt(float t) const;

    // Around the world points, grown by half the widest width; an empty box at the object without points.
    Bounds bounds() const override;

private:
    std::vector<glm::vec3> _positions;
    bool _useWorldSpace = true;
    bool _loop = false;
    float _startWidth = 0.1f;
    float _endWidth = 0.1f;
    float _widthMultiplier = 1.0f;
    Color _startColor = Color::white();
    Color _endColor = Color::white();
    BOOST_DESCRIBE_CLASS(LineRenderer, (Renderer), (), (),
                         (_positions, _useWorldSpace, _loop, _startWidth, _endWidth, _widthMultiplier, _startColor, _endColor))
};

}  // namespace engine
