/*
 * Registers a sink with Log for the object's lifetime and keeps a copy of each line it receives,
 * which the queries then compare whole.
 */
#include "engine/core/LogCapture.h"

namespace engine {

LogCapture::LogCapture() {
    // The text is copied because the view may not outlive the call; the lambda holds this, so the
    // destructor must remove the sink.
    _sinkId = Log::addSink([this](LogLevel level, std::string_view text) { _lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::removeSink(_sinkId); }

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    out.reserve(_lines.size());
    for (const auto& l : _lines) out.push_back(l.text);
    return out;
}

int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const auto& l : _lines) n += l.text == text ? 1 : 0;
    return n;
}

int LogCapture::count(LogLevel level, const std::string& text) const {
    int n = 0;
    for (const auto& l : _lines) n += (l.level == level && l.text == text) ? 1 : 0;
    return n;
}

}  // namespace engine
