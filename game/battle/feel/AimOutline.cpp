#include "game/battle/feel/AimOutline.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void AimOutline::start() {
    _outline = getComponent<engine::LineRenderer>();
    if (engine::Transform* parent = transform().parent()) _source = parent->getComponent<engine::LineRenderer>();
}

// After every update and tween step, so the edge stands where the bright line is drawn this frame.
void AimOutline::lateUpdate() {
    if (!_outline) return;
    engine::LineRenderer* source = _source.get();
    const bool shown = source && source->enabled() && source->gameObject().activeInHierarchy();
    const int count = shown ? source->positionCount() : 0;
    if (_outline->positionCount() != count) _outline->setPositionCount(count);
    for (int i = 0; i < count; ++i) _outline->setPosition(i, source->getPosition(i));
    if (source) _outline->setUseWorldSpace(source->useWorldSpace());
}
