#pragma once
// How much of a render target shows one colour: the share of sampled pixels in its inner rectangle
// (each side inset by testOffset of the size) whose colour equals testColor (alpha ignored).
//
//   startRoutine(RenderTextureHelper::getMatchRatio(target, 0.25f, Color::red(), 10,
//                                                   [this](float share) { _covered = share; }));
//
// The routine samples one column a frame, each at the end of its frame, then calls back with
// matches / tests (NaN when the rectangle holds no sampled pixel), waits a frame and ends.
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"

#include <functional>
#include <memory>

class RenderTextureHelper {
public:
    static constexpr float MATCH_TOLERANCE = 0.01f;  // summed over r, g and b

    // Throws for a missing target or callback, a negative offset or an interval below 1.
    static engine::Routine getMatchRatio(std::shared_ptr<engine::RenderTexture> rt, float testOffset, engine::Color testColor,
                                         int testPixelInterval, std::function<void(float)> callback);
};
