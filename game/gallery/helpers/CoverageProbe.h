#pragma once
// Shows the colour-coverage probe at work: a camera draws a board into a small render target, and the
// probe measures again and again how much of the target's inner rectangle shows the test colour; a
// text prints the share. A disc on the board grows and shrinks so that the figure moves.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <limits>
#include <memory>

class CoverageProbe : public engine::Component {
    BL_COMPONENT(CoverageProbe)

public:
    // The last share measured; NaN before the first.
    float lastShare() const { return _lastShare; }
    int measurements() const { return _measurements; }
    const std::shared_ptr<engine::RenderTexture>& target() const { return _target; }

protected:
    void start() override;
    void update() override;

private:
    engine::Routine measure();

    engine::Ref<engine::Camera> _probeCamera;
    engine::Ref<engine::Transform> _disc;
    engine::Ref<engine::Text> _label;
    engine::Color _testColor{0.9f, 0.2f, 0.2f, 1.0f};
    int _targetSize = 96;
    float _testOffset = 0.125f;
    int _testPixelInterval = 4;
    float _pulsePeriod = 6.0f;   // seconds for the disc to grow and shrink once
    float _minScale = 0.35f;
    float _maxScale = 1.0f;

    std::shared_ptr<engine::RenderTexture> _target;
    float _lastShare = std::numeric_limits<float>::quiet_NaN();
    int _measurements = 0;

    BOOST_DESCRIBE_CLASS(CoverageProbe, (engine::Component), (), (),
                         (_probeCamera, _disc, _label, _testColor, _targetSize, _testOffset, _testPixelInterval, _pulsePeriod, _minScale,
                          _maxScale))
};
