// borderline-sim: plays whole campaigns headless with a bot, for play-testing and balancing. It is
// always silent: the world keeps the engine's null audio backend, which times sounds without a device.
#include "apps/CommandLine.h"
#include "game/app/GameContent.h"
#include "game/sim/CampaignRunner.h"

#include "engine/core/Log.h"
#include "engine/platform/ContentDirectory.h"
#include "engine/platform/SystemLocale.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// Game times come from summed frame steps; three decimals say all there is to say.
double rounded(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

const char* levelPrefix(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Warning: return "[WARN] ";
        case engine::LogLevel::Error: return "[ERROR] ";
        default: return "[INFO] ";
    }
}

nlohmann::ordered_json battleJson(const BattleRecord& r) {
    nlohmann::ordered_json j;
    j["battle"] = r.battle;
    j["continent"] = r.continent;
    j["land"] = r.land;
    j["aiFactor"] = r.aiFactor;
    j["tutorial"] = r.tutorial;
    j["winner"] = teamName(r.winner);
    j["timedOut"] = r.timedOut;
    j["gameSeconds"] = rounded(r.gameSeconds);
    j["playerThrows"] = r.playerThrows;
    j["opponentThrows"] = r.opponentThrows;
    return j;
}

nlohmann::ordered_json summaryJson(const CampaignSummary& s) {
    nlohmann::ordered_json saved;
    saved["continent"] = s.savedContinent ? nlohmann::ordered_json(*s.savedContinent) : nlohmann::ordered_json(nullptr);
    saved["landId"] = s.savedLandId ? nlohmann::ordered_json(*s.savedLandId) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json inner;
    inner["battles"] = s.battles;
    inner["playerWins"] = s.playerWins;
    inner["gameSeconds"] = rounded(s.gameSeconds);
    inner["wallSeconds"] = rounded(s.wallSeconds);
    inner["speedup"] = std::round(s.speedup * 10.0) / 10.0;
    inner["saved"] = saved;
    nlohmann::ordered_json j;
    j["summary"] = inner;
    return j;
}

// The options' bounds. A full pass is at most --pass-limit battles (1000 by default); a soak runs a few thousand.
constexpr std::uint64_t MOST_BATTLES = 1'000'000;
constexpr double MOST_BATTLE_SECONDS = 86'400.0;

// Resident memory from /proc/self/statm (its second field, in pages); 0 when it cannot be read.
long residentKilobytes() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The --log file. A line that cannot be written (a full disk, say) is remembered with its reason; the
// run stops at the next battle rather than play on without the record it was asked for.
class LogFile {
public:
    explicit LogFile(const std::string& path) : _path(path), _file(std::fopen(path.c_str(), "w")) {
        if (!_file) _error = std::strerror(errno);
    }
    ~LogFile() {
        if (_sink) engine::Log::removeSink(_sink);
        if (_file) std::fclose(_file);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // From now on every log line goes to the file too.
    void attach() {
        _sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view message) { write(level, message); });
    }

    void write(engine::LogLevel level, std::string_view message) {
        if (!_file || !_error.empty()) return;
        // Flushed line by line: a run that dies keeps its log, and a full disk shows at once.
        if (std::fprintf(_file, "%s%.*s\n", levelPrefix(level), static_cast<int>(message.size()), message.data()) < 0 ||
            std::fflush(_file) != 0)
            _error = std::strerror(errno);
    }
    // The first reason a line could not be written; empty while all is well.
    const std::string& error() const { return _error; }
    std::string problem() const { return "cannot write the log file " + _path + ": " + _error; }

private:
    std::string _path;
    std::FILE* _file;
    std::string _error;
    int _sink = 0;
};

struct LogFileFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"borderline-sim: plays Borderline headless with a bot player; always silent (it opens no sound device)"};
    std::string dataDir;
    std::optional<std::string> contentDir;
    std::uint64_t seed = 1;
    std::optional<int> battles;
    int passLimit = CampaignOptions{}.passLimit;
    std::string player = "bot";
    double skill = 0.6;
    double maxBattleSeconds = 300.0;
    bool json = false;
    std::optional<std::string> logPath;
    std::optional<std::uint64_t> memoryEvery;
    std::optional<std::string> language;
    app.add_option("--data-dir", dataDir, "Directory for saves and preferences")->required()->type_name("DIR")->check(apps::directoryToUse());
    app.add_option("--seed", seed, "Random seed (default 1)")->check(apps::wholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
    app.add_option("--battles", battles, "Stop after N finished battles (default: one full pass)")->check(apps::wholeNumber(1, MOST_BATTLES));
    app.add_option("--pass-limit", passLimit, "A full pass stops after N battles at most (default 1000)")
        ->check(apps::wholeNumber(1, MOST_BATTLES))
        ->excludes("--battles");
    app.add_option("--player", player, "bot or idle (idle never throws)")->check(apps::oneOf({"bot", "idle"}));
    app.add_option("--bot-skill", skill, "Bot skill from 0 to 1: aim scatter and reaction time")->check(apps::number(0.0, 1.0));
    app.add_option("--max-battle-seconds", maxBattleSeconds, "Game seconds after which a battle times out (default 300)")
        ->check(apps::number(1.0, MOST_BATTLE_SECONDS));
    app.add_flag("--json", json, "One JSON line per battle and a summary line")->disable_flag_override();
    app.add_option("--log", logPath, "Write every log line of the run to FILE")->type_name("FILE")->check(apps::fileToWrite("a file for the log"));
    app.add_option("--memory-every", memoryEvery, "Print the resident memory after every N battles")->check(apps::wholeNumber(1, MOST_BATTLES));
    app.add_option("--content", contentDir, "The game's content folder (default: ../share/borderline/content beside the program)")
        ->type_name("DIR")
        ->check(apps::notEmpty("the game's content folder"));
    app.add_option("--lang", language, "Run the game in this language instead of the system's (ja, de-DE, pt-BR)")
        ->type_name("CODE")
        ->check(apps::languageCode());
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "borderline-sim: %s (see --help)\n", apps::describe(e).c_str());
        return 2;
    }

    std::filesystem::path content;
    try {
        content = engine::ContentDirectory::forThisProgram(contentDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline-sim: %s\n", e.what());
        return 2;
    }

    std::optional<LogFile> log;
    if (logPath) {
        log.emplace(*logPath);
        if (!log->error().empty()) {
            std::fprintf(stderr, "borderline-sim: %s\n", log->problem().c_str());
            return 2;
        }
        log->attach();
    }
    engine::Log::setConsoleEnabled(false);
    if (language) engine::SystemLocale::setOverride(*engine::SystemLocale::parse(*language));

    CampaignOptions options;
    options.dataDir = dataDir;
    options.contentDir = content;
    options.seed = seed;
    options.battles = battles;
    options.passLimit = passLimit;
    options.bot.skill = skill;
    options.bot.idle = player == "idle";
    options.maxBattleSeconds = maxBattleSeconds;

    if (!json)
        std::printf("%-6s %-9s %-4s %-8s %-8s %-7s %-8s %-9s %-7s %-7s\n", "battle", "continent", "land", "aiFactor",
                    "tutorial", "winner", "timedOut", "seconds", "throws", "theirs");
    // The console is off (the game's info lines are for --log), so warnings and errors come here, the
    // first of each kind.
    bool problemsTold = false;
    auto onProblem = [&](engine::LogLevel, const std::string& text) {
        std::fprintf(stderr, "borderline-sim: %s\n", text.c_str());
        problemsTold = true;
    };
    CampaignSummary summary;
    try {
        CampaignRunner runner(options);
        summary = runner.run(
            [&](const BattleRecord& r) {
                if (log && !log->error().empty()) throw LogFileFailed(log->problem());
                if (json) {
                    std::cout << battleJson(r).dump() << '\n';
                } else {
                    std::printf("%-6d %-9d %-4d %-8.1f %-8s %-7s %-8s %-9.1f %-7d %-7d\n", r.battle, r.continent, r.land, r.aiFactor,
                                r.tutorial ? "yes" : "no", teamName(r.winner), r.timedOut ? "yes" : "no", r.gameSeconds,
                                r.playerThrows, r.opponentThrows);
                }
                if (memoryEvery && r.battle % static_cast<int>(*memoryEvery) == 0) {
                    if (json) {
                        nlohmann::ordered_json memory;
                        memory["memory"] = {{"battles", r.battle}, {"residentKB", residentKilobytes()}};
                        std::cout << memory.dump() << '\n';
                    } else {
                        std::printf("memory after battle %d: %ld KB resident\n", r.battle, residentKilobytes());
                    }
                }
                std::cout.flush();
                std::fflush(stdout);
            },
            onProblem);
    } catch (const LogFileFailed& e) {
        std::fprintf(stderr, "borderline-sim: %s\n", e.what());
        return 2;
    } catch (const GameStartupError&) {
        return 2;  // the store's error line has been told on stderr already, as every first problem is
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline-sim: %s\n", e.what());
        return 1;
    }
    if (log && !log->error().empty()) {
        std::fprintf(stderr, "borderline-sim: %s\n", log->problem().c_str());
        return 2;
    }
    if (json) {
        std::cout << summaryJson(summary).dump() << '\n';
    } else {
        std::printf("\n%d battles, %d won by the player; %.1f game seconds in %.2f wall seconds (%.0fx)\n", summary.battles,
                    summary.playerWins, summary.gameSeconds, summary.wallSeconds, summary.speedup);
        if (summary.savedContinent)
            std::printf("saved progress: continent %d, land %d\n", *summary.savedContinent, *summary.savedLandId);
        else
            std::printf("saved progress: none could be read\n");
    }
    if (!summary.progressSaved) {
        // The failed save has been told already, with its file and reason; otherwise say it here.
        if (!problemsTold)
            std::fprintf(stderr, "borderline-sim: the progress at the end of the run is not in %s/savedata/DataSO_0.sdata; check that the data directory is writable and has space\n",
                         dataDir.c_str());
        return 1;
    }
    return 0;
}
