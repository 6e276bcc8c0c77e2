/*
 * Sends each line to the console logger and then to the registered sinks, all on the calling
 * thread. One LogState, built at first use, holds the logger, the console switch and the sinks;
 * switching the console off leaves the sinks receiving.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    bool consoleEnabled = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;

    LogState() {
        console = std::make_shared<spdlog::logger>("borderline", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARN";
        case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

void Log::info(std::string_view message) { write(LogLevel::Info, message); }
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    if (s.consoleEnabled) {
        switch (level) {
            // The text goes in as a plain argument, not a format string, so braces in it print as
            // they are.
            case LogLevel::Info: s.console->info(message); break;
            case LogLevel::Warning: s.console->warn(message); break;
            case LogLevel::Error: s.console->error(message); break;
        }
    }
    if (s.sinks.empty()) return;
    // A sink may remove itself (or others) while we deliver, so deliver from a copy.
    auto sinks = s.sinks;
    // A sink removed by an earlier one during this loop still gets this line, and one added now
    // starts with the next write.
    for (auto& [id, sink] : sinks) sink(level, message);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    // Ids count up from 1 and are not handed out again after a removal, so an old id does not
    // remove a newer sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& sinks = state().sinks;
    // An id that is not in the list removes nothing.
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const auto& e) { return e.first == id; }), sinks.end());
}

void Log::setConsoleEnabled(bool enabled) { state().consoleEnabled = enabled; }
bool Log::consoleEnabled() { return state().consoleEnabled; }

}  // namespace engine
