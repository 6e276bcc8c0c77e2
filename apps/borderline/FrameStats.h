#pragma once
// The figures --stats prints: frame count, start-up time, frame times and draw calls. A frame's
// time is its work (tick and present), without the sleep that holds the target frame rate.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class FrameStats {
public:
    void addFrame(double milliseconds, int drawCalls) {
        _frameMs.push_back(milliseconds);
        _drawCalls = drawCalls;
    }
    void setStartup(double milliseconds) { _startupMs = milliseconds; }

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
    double _startupMs = 0.0;
    int _drawCalls = 0;  // of the last frame
};
