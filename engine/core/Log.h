#pragma once
// The one log facade: every line the system writes goes through here.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Text form used by the consoles and the simulator's log file: "INFO", "WARN", "ERROR".
std::string_view logLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);

    // Extra receivers of every line (captures, log files); the id removes it again.
    static int addSink(Sink sink);
    static void removeSink(int id);

    // The console (spdlog on stderr) is on by default; tests and tools may silence it.
    static void setConsoleEnabled(bool enabled);
    static bool consoleEnabled();
};

}  // namespace engine
