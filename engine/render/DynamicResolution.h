#pragma once
// The 3D pass's resolution scale per axis, chosen from the frame times: it drops as far as the frame
// budget needs and never below lowest(), and climbs back a step at a time once frames sit well inside
// the budget. The UI is not its business: it is always drawn at the window's full size.
namespace engine {

class DynamicResolution {
public:
    static constexpr float LOWEST_SCALE = 0.75f;
    static constexpr float STEP = 0.05f;
    static constexpr int WINDOW = 10;  // frames averaged before each decision

    explicit DynamicResolution(double budgetMs, float lowest = LOWEST_SCALE);

    // One frame's work in milliseconds (without the sleep that paces frames); returns the scale to
    // draw the next frame at.
    float addFrame(double frameMs);

    float scale() const { return _scale; }
    float lowest() const { return _lowest; }
    double budgetMs() const { return _budgetMs; }

private:
    double _budgetMs;
    float _lowest;
    float _scale = 1.0f;
    int _frames = 0;
    double _sumMs = 0.0;
};

}  // namespace engine
