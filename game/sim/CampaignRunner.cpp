/*
 * Plays the campaign without drawing, with a bot at the controls, and reports each battle and a
 * summary. run() builds the world, then loops: the bot schedules input, one frame runs, and the
 * game state is compared with that of the frame before. Entering the arena opens a battle record,
 * entering play starts its clock, and the end of the game or a time limit closes it. Progress is
 * read from the live data before the world quits and compared afterwards with the save file.
 */
#include "game/sim/CampaignRunner.h"

#include "game/app/GameContent.h"
#include "game/battle/AIController.h"
#include "game/battle/GameManager.h"
#include "game/battle/GroupController.h"
#include "game/data/ConfigSO.h"
#include "game/data/DataSO.h"
#include "game/haptics/VibrationFeed.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"

#include "framework/persistence/SaveFileCodec.h"

#include "engine/audio/AudioModule.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <set>
#include <string_view>
#include <stdexcept>

namespace {

// After the last battle the game still has its closing timeline to run (return to the map, take the
// land, save); this much game time covers it.
constexpr double SETTLE_SECONDS = 6.0;

// Gives 0 when the scene has no such controller. Callers keep the count from the start of a battle
// and subtract it at the end.
int opponentThrowCount() {
    AIController* ai = engine::findObjectOfType<AIController>();
    return ai ? ai->throwCount() : 0;
}

int playerThrowCount() {
    GroupController* controller = engine::findObjectOfType<GroupController>();
    return controller ? controller->throwCount() : 0;
}

// Hands on the first warning or error of each kind while it lives.
class ProblemWatch {
public:
    // The sink captures the handler by reference and this object by address, so the handler must
    // outlive the watch and the watch must not be copied.
    explicit ProblemWatch(const CampaignRunner::ProblemHandler& handler) {
        _sink = engine::Log::addSink([this, &handler](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Info || !handler) return;
            const std::size_t close = text.find(']');
            // The kind is the leading bracketed tag: "[A::b] one" and "[A::b] two" count as one
            // kind and only the first is handed on. Text without a closed tag at its start is its
            // own kind.
            const std::string_view kind = text.starts_with('[') && close != std::string_view::npos ? text.substr(0, close + 1) : text;
            if (_seen.emplace(kind).second) handler(level, std::string(text));
        });
    }
    ~ProblemWatch() { engine::Log::removeSink(_sink); }
    ProblemWatch(const ProblemWatch&) = delete;
    ProblemWatch& operator=(const ProblemWatch&) = delete;

private:
    int _sink = 0;
    std::set<std::string, std::less<>> _seen;
};

}  // namespace

const char* teamName(Teams team) {
    switch (team) {
        case Teams::PLAYER: return "PLAYER";
        case Teams::ENEMY: return "ENEMY";
        default: return "NONE";
    }
}

CampaignRunner::CampaignRunner(CampaignOptions options) : _options(std::move(options)) {
    if (_options.dataDir.empty())
        throw std::invalid_argument("[CampaignRunner::CampaignRunner] A data directory is required: saves and preferences go there.");
}

// Gives nothing when the file can't be read, and also when decoding, parsing or either field
// fails, since those exceptions end in the catch below.
std::optional<std::pair<int, int>> CampaignRunner::readSavedProgress(const std::filesystem::path& dataDir) {
    try {
        std::string bytes;
        if (!engine::readWholeFile(dataDir / "savedata" / "DataSO_0.sdata", bytes)) return std::nullopt;
        const nlohmann::json record = nlohmann::json::parse(Tovik::SaveFileCodec::decode(bytes));
        return std::pair<int, int>(record.at("continent").get<int>(), record.at("landId").get<int>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

CampaignSummary CampaignRunner::run(const BattleHandler& onBattle, const ProblemHandler& onProblem) {
    const auto wallStart = std::chrono::steady_clock::now();
    // Set up before types are registered and the scene loads, so that problems logged during
    // startup reach the handler too.
    ProblemWatch problems(onProblem);
    registerGameTypes();
    // The directory and the seed are set before the world exists, so that loading the scene
    // already works with both.
    engine::DataDirectory::setOverride(_options.dataDir);
    engine::Random::setSeed(_options.seed);

    engine::World world;
    engine::Screen::setSize(_options.screenWidth, _options.screenHeight);
    auto input = std::make_shared<engine::ScriptedInputDriver>();
    world.moduleOrAdd<engine::InputModule>().setDriver(input);
    world.moduleOrAdd<engine::RenderModule>().setDrawing(false);  // nobody watches: gather no frames
    // The null backend stays: sounds keep their time but reach no device. They still load by resource path.
    world.moduleOrAdd<engine::AudioModule>().setResourceRoot(_options.contentDir / "Resources");
    engine::content::ContentLoader content(_options.contentDir);
    world.setBuildList(gameBuildList(content));
    world.loadScene(0);
    checkGameStartup();

    BotSettings bot = _options.bot;
    // The run's seed replaces one given in the bot's own settings, so a single number drives both
    // the engine's random source and the bot.
    bot.seed = _options.seed;
    BotPlayer player(input, bot);
    engine::HeadlessDriver frames(world);

    CampaignSummary summary;
    std::optional<BattleRecord> current;
    double playStart = -1.0;
    int playerThrowsAtStart = 0;
    int opponentThrowsAtStart = 0;
    GameState previous = GameManager::gameState();
    int highestContinent = -1;
    std::optional<double> stopAt;  // game time at which the run ends, once the stop rule has held
    // Without a requested number of battles the pass limit caps the run, in case the campaign
    // never wraps round.
    const int battleLimit = _options.battles.value_or(_options.passLimit);

    // Needs an open record, as it dereferences current without a check. Throws are the difference
    // from the counts at the start: 14 now and 9 then gives 5. A battle that never reached play
    // gets 0 seconds. Closing the record here keeps the same battle from being counted twice.
    auto finish = [&](Teams winner, bool timedOut) {
        BattleRecord record = *current;
        record.winner = winner;
        record.timedOut = timedOut;
        record.gameSeconds = playStart >= 0.0 ? world.timeState().time - playStart : 0.0;
        record.playerThrows = playerThrowCount() - playerThrowsAtStart;
        record.opponentThrows = opponentThrowCount() - opponentThrowsAtStart;
        ++summary.battles;
        if (winner == Teams::PLAYER) ++summary.playerWins;
        if (onBattle) onBattle(record);
        current.reset();
        playStart = -1.0;
    };

    for (;;) {
        // The bot thinks between frames, because what it schedules starts with the frame that runs
        // next.
        player.think();
        frames.runFrames(1);
        // What the phone would have felt this frame, one line per vibration, so a battle's feedback can be read.
        for (const engine::android::Vibration& vibration : VibrationFeed::take())
            engine::Log::info((vibration.kind == engine::android::Vibration::Kind::Cancel ? "[Vibrator::cancel] "
                                                                                          : "[Vibrator::vibrate] ") +
                              vibration.text());
        const double now = world.timeState().time;
        // The frames go on until this time, so the closing timeline can finish and save before the
        // world quits.
        if (stopAt && now >= *stopAt) break;

        LevelManager* levels = LevelManager::instance();
        const DataSO* data = levels && levels->data() ? levels->data().get() : nullptr;
        if (data) {
            // A fall in the continent number means the campaign began again: after 0, 1, 2 a 0 is
            // below the highest, 2, and sets wrapped. The starting value of -1 keeps the first
            // reading from counting as a fall.
            if (data->continent < highestContinent && !summary.wrapped) {
                summary.wrapped = true;
                // A wrap ends the run only when no number of battles was asked for; otherwise play
                // goes on into the next pass.
                if (!_options.battles && !stopAt) stopAt = now + SETTLE_SECONDS;
            }
            highestContinent = std::max(highestContinent, data->continent);
            if (summary.wrapped) highestContinent = data->continent;
        }

        const GameState state = GameManager::gameState();
        if (state != previous) {
            // Once the stop time is set, a battle the bot still enters gets no record and so stays
            // out of the summary.
            if (state == GameState::BATTLE_ARENA && !stopAt) {
                BattleRecord record;
                // The number is one ahead because summary.battles grows only when a battle is
                // finished.
                record.battle = summary.battles + 1;
                if (data) {
                    // Taken on entering the arena, so the record names the land being fought for
                    // even if progress moves on after a win.
                    record.continent = data->continent;
                    record.land = data->landId;
                }
                LevelHandler* handler = levels ? levels->currentLevelHandler() : nullptr;
                LevelItem* land = handler ? handler->currentLevelItem() : nullptr;
                if (land && land->levelConfig()) record.aiFactor = land->levelConfig()->aiFactor;
                record.tutorial = LevelManager::levelType == LevelType::TUTORIAL;
                current = record;
                playerThrowsAtStart = playerThrowCount();
                opponentThrowsAtStart = opponentThrowCount();
                playStart = -1.0;
            } else if (state == GameState::PLAYING && current) {
                // The clock starts with play itself, which leaves the time spent in the arena
                // beforehand out of the battle's length.
                playStart = now;
            }
            if (state == GameState::END_GAME && current) {
                finish(GameManager::winningTeam, false);
                // With a limit of 3, the third finished battle sets the stop time 6 game seconds
                // ahead.
                if (summary.battles >= battleLimit && !stopAt) stopAt = now + SETTLE_SECONDS;
            }
            previous = state;
        }
        // Measured in game time, so the speed of the machine does not decide which battles run
        // out. A battle stopped here still counts and is reported, with no winner, and the loop
        // ends without the settling time.
        if (current && playStart >= 0.0 && now - playStart > _options.maxBattleSeconds) {
            // A fight that does not end would hold the campaign for ever: count it and stop.
            finish(Teams::NONE, true);
            break;
        }
    }

    // Time and progress are read while the world and its level manager are still there, before
    // quit().
    summary.gameSeconds = world.timeState().time;
    if (LevelManager* levels = LevelManager::instance(); levels && levels->data()) {
        summary.progressContinent = levels->data()->continent;
        summary.progressLandId = levels->data()->landId;
    }
    world.quit();
    const auto wallEnd = std::chrono::steady_clock::now();
    summary.wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
    summary.speedup = summary.wallSeconds > 0.0 ? summary.gameSeconds / summary.wallSeconds : 0.0;
    // Read from disk after quitting, so it shows what a later start would find. If live progress
    // was noted, continent and land must both match it for progressSaved to be true.
    if (auto saved = readSavedProgress(_options.dataDir)) {
        summary.savedContinent = saved->first;
        summary.savedLandId = saved->second;
        summary.progressSaved = !summary.progressContinent ||
                                (summary.savedContinent == summary.progressContinent && summary.savedLandId == summary.progressLandId);
    }
    return summary;
}
