#pragma once
// The 3D pass's resolution scale per axis, chosen from the frame times: it drops as far as the frame
// budget needs and never below lowest(), and climbs back a step at a time once frames sit well inside
// the budget. A drop that does not make frames cheaper is taken back: stretching the smaller picture
// over the window is a pass of its own, and on a software rasteriser it can cost what the pixels saved.
// It is tried again only once frames cost clearly more than when it failed. The UI is not its
// business: it is always drawn at the window's full size.
#include <array>

namespace engine {

class DynamicResolution {
public:
    static constexpr float LOWEST_SCALE = 0.75f;
    static constexpr float STEP = 0.05f;
    static constexpr int WINDOW = 10;  // frames whose median decides each step, so that lone slow frames do not

    explicit DynamicResolution(double budgetMs, float lowest = LOWEST_SCALE);

    // One frame's work in milliseconds (without the sleep that paces frames); returns the scale to
    // draw the next frame at.
    float addFrame(double frameMs);

    float scale() const { return _scale; }
    // True once a drop was taken back and frames have not grown dearer since.
    bool holding() const { return _failedAtMs > 0.0; }
    float lowest() const { return _lowest; }
    double budgetMs() const { return _budgetMs; }

private:
    double _budgetMs;
    float _lowest;
    float _scale = 1.0f;
    std::array<double, WINDOW> _windowMs{};
    int _frames = 0;
    // The last drop, judged by the window after it.
    bool _judging = false;
    double _beforeDropMs = 0.0;
    float _beforeDropScale = 1.0f;
    double _failedAtMs = 0.0;  // the typical frame when a drop last failed; 0 when none stands
};

}  // namespace engine
