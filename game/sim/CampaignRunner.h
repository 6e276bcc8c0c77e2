#pragma once
// Plays the game scene headless on the virtual clock with a BotPlayer, battle after battle, and reports
// each one. Used by borderline-sim and by the end-to-end tests.
#include "game/battle/Teams.h"
#include "game/sim/BotPlayer.h"

#include "engine/core/Log.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

struct CampaignOptions {
    std::filesystem::path dataDir;       // saves and preferences; required
    std::filesystem::path contentDir;    // the game's content folder
    std::uint64_t seed = 1;
    std::optional<int> battles;          // stop after this many finished battles; default: one full pass
    int passLimit = 1000;                // a full pass stops after this many battles at most
    BotSettings bot;
    double maxBattleSeconds = 300.0;     // game seconds of fighting after which a battle counts as timed out
    int screenWidth = 540;               // a phone held upright
    int screenHeight = 960;
};

struct BattleRecord {
    int battle = 0;
    int continent = 0;
    int land = 0;
    float aiFactor = 0.0f;
    bool tutorial = false;
    Teams winner = Teams::NONE;
    bool timedOut = false;
    double gameSeconds = 0.0;  // from the start signal to the end of the fight
    int playerThrows = 0;
    int opponentThrows = 0;
};

struct CampaignSummary {
    int battles = 0;
    int playerWins = 0;
    double gameSeconds = 0.0;  // game time of the whole run
    double wallSeconds = 0.0;
    double speedup = 0.0;      // game seconds per wall second
    bool wrapped = false;      // the progress went past the last continent back to the first
    std::optional<int> savedContinent;  // as read back from the save file
    std::optional<int> savedLandId;
    // The progress the game holds at the end of the run, and whether the save file holds the same. It does
    // not when the last saves failed (a read-only or full data directory): what was won since is lost.
    std::optional<int> progressContinent;
    std::optional<int> progressLandId;
    bool progressSaved = false;
};

class CampaignRunner {
public:

    explicit CampaignRunner(CampaignOptions options);

    using BattleHandler = std::function<void(const BattleRecord&)>;
    using ProblemHandler = std::function<void(engine::LogLevel, const std::string&)>;

    // Runs until the stop rule holds; `onBattle` hears of every battle as it ends, `onProblem` of the first
    // warning or error line of each kind logged meanwhile (the kind is the "[Class::method]" it starts
    // with), so a save that fails on every battle is told once; it runs inside the logging call and must
    // not throw. Throws what the game throws while loading (a broken content file, say), and what
    // `onBattle` throws.
    CampaignSummary run(const BattleHandler& onBattle = nullptr, const ProblemHandler& onProblem = nullptr);

    // The progress record in a data directory's save file, or nothing when it is missing or unreadable.
    static std::optional<std::pair<int, int>> readSavedProgress(const std::filesystem::path& dataDir);

private:
    CampaignOptions _options;
};

const char* teamName(Teams team);
