#pragma once
// Collects every log line while it lives; tests assert on whole lines.
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace engine {

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return _lines; }
    std::vector<std::string> texts() const;
    // How many captured lines equal `text` exactly (at any level, or at `level`).
    int count(const std::string& text) const;
    int count(LogLevel level, const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear() { _lines.clear(); }

private:
    int _sinkId;
    std::vector<LogLine> _lines;
};

}  // namespace engine
