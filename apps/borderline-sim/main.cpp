// borderline-sim: plays whole campaigns headless with a bot, for play-testing and balancing.
#include "game/sim/CampaignRunner.h"

#include "engine/core/Log.h"
#include "engine/platform/ContentDirectory.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"borderline-sim: plays Borderline headless with a bot player"};
    std::string dataDir;
    std::optional<std::string> contentDir;
    std::uint64_t seed = 1;
    std::optional<int> battles;
    std::string player = "bot";
    double skill = 0.6;
    double maxBattleSeconds = 300.0;
    bool json = false;
    std::string logFile;
    app.add_option("--data-dir", dataDir, "Directory for saves and preferences")->required();
    app.add_option("--seed", seed, "Random seed (default 1)");
    app.add_option("--battles", battles, "Stop after N finished battles (default: one full pass)")->check(CLI::PositiveNumber);
    app.add_option("--player", player, "bot or idle (idle never throws)")->check(CLI::IsMember({"bot", "idle"}));
    app.add_option("--bot-skill", skill, "Bot skill from 0 to 1: aim scatter and reaction time")->check(CLI::Range(0.0, 1.0));
    app.add_option("--max-battle-seconds", maxBattleSeconds, "Game seconds after which a battle times out (default 300)")
        ->check(CLI::PositiveNumber);
    app.add_flag("--json", json, "One JSON line per battle and a summary line");
    app.add_option("--log", logFile, "Write every log line of the run to FILE");
    app.add_option("--content", contentDir, "The game's content folder (default: ../share/borderline/content beside the program)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        std::fprintf(stderr, "borderline-sim: %s (see --help)\n", message.c_str());
        return 2;
    }

    std::filesystem::path content;
    try {
        content = engine::ContentDirectory::forThisProgram(contentDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline-sim: %s\n", e.what());
        return 2;
    }

    std::ofstream log;
    if (!logFile.empty()) {
        log.open(logFile, std::ios::out | std::ios::trunc);
        if (!log) {
            std::fprintf(stderr, "borderline-sim: cannot write the log file %s\n", logFile.c_str());
            return 2;
        }
        engine::Log::addSink([&log](engine::LogLevel level, std::string_view message) {
            log << levelPrefix(level) << message << '\n';
        });
    }
    engine::Log::setConsoleEnabled(false);

    CampaignOptions options;
    options.dataDir = dataDir;
    options.contentDir = content;
    options.seed = seed;
    options.battles = battles;
    options.bot.skill = skill;
    options.bot.idle = player == "idle";
    options.maxBattleSeconds = maxBattleSeconds;

    if (!json)
        std::printf("%-6s %-9s %-4s %-8s %-8s %-7s %-8s %-9s %-7s %-7s\n", "battle", "continent", "land", "aiFactor",
                    "tutorial", "winner", "timedOut", "seconds", "throws", "theirs");
    try {
        CampaignRunner runner(options);
        CampaignSummary summary = runner.run([&](const BattleRecord& r) {
            if (json) {
                std::cout << battleJson(r).dump() << '\n';
            } else {
                std::printf("%-6d %-9d %-4d %-8.1f %-8s %-7s %-8s %-9.1f %-7d %-7d\n", r.battle, r.continent, r.land, r.aiFactor,
                            r.tutorial ? "yes" : "no", teamName(r.winner), r.timedOut ? "yes" : "no", r.gameSeconds,
                            r.playerThrows, r.opponentThrows);
            }
            std::cout.flush();
        });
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borderline-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
