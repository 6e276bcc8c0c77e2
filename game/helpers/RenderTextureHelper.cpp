/*
 * Measures what share of a render target's sampled pixels is close to a colour, spreading the work
 * over frames. getMatchRatio checks the arguments and hands them to the sampleColumns coroutine,
 * which tests one column per step and reports once at the end. The coroutine takes its parameters
 * by value, so they stay alive while it is suspended.
 */
#include "game/helpers/RenderTextureHelper.h"

#include "engine/image/Texture.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

engine::Routine sampleColumns(std::shared_ptr<engine::RenderTexture> rt, float testOffset, engine::Color testColor, int interval,
                              std::function<void(float)> callback) {
    // The size is read once, so the target has to keep it until the callback has run.
    const int width = rt->width();
    const int height = rt->height();
    // An offset of 0.25 on a width of 200 tests columns from 50 up to, but not including, 150. An
    // offset of 0.5 or more leaves no pixels to test.
    const int x0 = static_cast<int>(testOffset * width);
    const int xEnd = static_cast<int>((1.0f - testOffset) * width);
    const int y0 = static_cast<int>(testOffset * height);
    const int yEnd = static_cast<int>((1.0f - testOffset) * height);
    int matches = 0;
    int tests = 0;
    engine::Texture whole(1, 1);
    engine::Texture column(1, height);
    for (int x = x0; x < xEnd; x += interval) {
        // The target is read again for each column, so if it is drawn to meanwhile, the share
        // mixes columns from different moments.
        rt->readPixels(whole);
        for (int y = 0; y < height; ++y) column.setPixel(0, y, whole.getPixel(x, y));
        co_await engine::endOfFrame();
        for (int y = y0; y < yEnd; y += interval) {
            const engine::Color c = column.getPixel(0, y);
            ++tests;
            // The differences in red, green and blue are summed and must stay below the tolerance
            // together; alpha is not compared.
            if (std::fabs(c.r - testColor.r) + std::fabs(c.g - testColor.g) + std::fabs(c.b - testColor.b) <
                RenderTextureHelper::MATCH_TOLERANCE)
                ++matches;
        }
    }
    // 30 matches in 120 tests give 0.25. With no tests the callback gets NaN, which fails every
    // ordered comparison, so a caller must check for it separately.
    callback(tests == 0 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(matches) / static_cast<float>(tests));
    co_await engine::nextFrame();
}

}  // namespace

engine::Routine RenderTextureHelper::getMatchRatio(std::shared_ptr<engine::RenderTexture> rt, float testOffset, engine::Color testColor,
                                                   int testPixelInterval, std::function<void(float)> callback) {
    // Checked here, before the routine exists, so the caller sees the mistake rather than the frame loop's log.
    if (!rt) throw std::invalid_argument("[RenderTextureHelper::getMatchRatio] No render target given; pass the target to probe.");
    if (!callback) throw std::invalid_argument("[RenderTextureHelper::getMatchRatio] No callback given; pass one that takes the share.");
    // Written as a negated >= so that NaN is refused too; testOffset < 0 would let it through.
    if (!(testOffset >= 0.0f))
        throw std::invalid_argument("[RenderTextureHelper::getMatchRatio] testOffset is " + std::to_string(testOffset) +
                                    "; give an inset from 0 (the whole target) up, as a fraction of its size.");
    // A step of 0 would keep the sampling loops from ever advancing.
    if (testPixelInterval < 1)
        throw std::invalid_argument("[RenderTextureHelper::getMatchRatio] testPixelInterval is " + std::to_string(testPixelInterval) +
                                    "; give a step of at least 1 pixel.");
    return sampleColumns(std::move(rt), testOffset, testColor, testPixelInterval, std::move(callback));
}
