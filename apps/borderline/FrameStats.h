#pragma once
// The figures --stats prints: frame count, start-up time, frame times and draw calls. A frame's
// time is its work (tick and present), without the sleep that holds the target frame rate. A second
// line breaks the mean frame down: the update outside drawing, the drawing's CPU side by pass, the
// present (where a software rasteriser does its shading), and the 3D pass's render scale. A third line
// splits the start-up into its steps, each from the end of the one before.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// One frame's parts in milliseconds, and the render scale it was drawn at.
struct FrameBreakdown {
    double update = 0.0, collect = 0.0, opaque = 0.0, transparent = 0.0, resolve = 0.0, ui = 0.0, present = 0.0;
    float renderScale = 1.0f;
};

class FrameStats {
public:
    // A start-up step that ended now-ish, `milliseconds` after the one before it ended.
    void addStartupStep(const char* name, double milliseconds) { _startupSteps.emplace_back(name, milliseconds); }
    std::string startupLine() const {
        std::string text = "startup_steps_ms";
        char part[64];
        for (const auto& [name, ms] : _startupSteps) {
            std::snprintf(part, sizeof part, " %s=%.1f", name, ms);
            text += part;
        }
        return text;
    }

    void addFrame(double milliseconds, int drawCalls) {
        _frameMs.push_back(milliseconds);
        _drawCalls = drawCalls;
    }
    void setStartup(double milliseconds) { _startupMs = milliseconds; }
    void addBreakdown(const FrameBreakdown& b) {
        ++_broken;
        _sum.update += b.update;
        _sum.collect += b.collect;
        _sum.opaque += b.opaque;
        _sum.transparent += b.transparent;
        _sum.resolve += b.resolve;
        _sum.ui += b.ui;
        _sum.present += b.present;
        _scaleSum += b.renderScale;
        _scaleLowest = std::min(_scaleLowest, b.renderScale);
    }

    std::string breakdownLine() const {
        const double n = _broken > 0 ? static_cast<double>(_broken) : 1.0;
        char text[256];
        std::snprintf(text, sizeof text,
                      "mean_ms update=%.2f collect=%.2f opaque=%.2f transparent=%.2f resolve=%.2f ui=%.2f present=%.2f "
                      "render_scale_mean=%.2f render_scale_min=%.2f",
                      _sum.update / n, _sum.collect / n, _sum.opaque / n, _sum.transparent / n, _sum.resolve / n, _sum.ui / n,
                      _sum.present / n, _broken > 0 ? _scaleSum / n : 1.0, _broken > 0 ? _scaleLowest : 1.0f);
        return text;
    }

    std::string line() const {
        char text[160];
        std::snprintf(text, sizeof text, "frames=%zu startup_ms=%.1f median_frame_ms=%.2f p99_frame_ms=%.2f draw_calls=%d",
                      _frameMs.size(), _startupMs, percentile(0.5), percentile(0.99), _drawCalls);
        return text;
    }

private:
    double percentile(double p) const {
        if (_frameMs.empty()) return 0.0;
        std::vector<double> sorted = _frameMs;
        std::sort(sorted.begin(), sorted.end());
        const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(index, sorted.size() - 1)];
    }

    std::vector<double> _frameMs;
    std::vector<std::pair<const char*, double>> _startupSteps;
    double _startupMs = 0.0;
    int _drawCalls = 0;  // of the last frame
    FrameBreakdown _sum;
    std::size_t _broken = 0;
    double _scaleSum = 0.0;
    float _scaleLowest = 1.0f;
};
