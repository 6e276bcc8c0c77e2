/*
 * Boots the shipped game with drawing off and steps it frame by frame, so a test can play whole
 * battles without a window. The constructor prepares the data directory, the world and its
 * modules, then loads the first scene. The other methods advance that one world through a shared
 * frame driver, so the game's state carries over between calls. During a battle a bot and the game
 * take turns, joined by the scripted input driver, and the game state tells when to stop.
 */
#include "tests/game/support/HeadlessGame.h"

#include "game/app/GameContent.h"
#include "game/battle/GameManager.h"
#include "game/sim/BotPlayer.h"

#include "engine/audio/AudioModule.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderModule.h"

#include <unistd.h>

namespace game_test {

namespace fs = std::filesystem;

HeadlessGame::HeadlessGame(const std::string& name, std::unique_ptr<engine::audio::AudioBackend> audio)
    : _dataDir(fs::temp_directory_path() / ("borderline-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(_dataDir);
    fs::create_directories(_dataDir);
    registerGameTypes();
    // The override and the seed are set before the world exists, so the game boots on the empty
    // directory and with the same random numbers each time.
    engine::DataDirectory::setOverride(_dataDir);
    engine::Random::setSeed(1);
    _world = std::make_unique<engine::World>();
    engine::Screen::setSize(540, 960);
    _input = std::make_shared<engine::ScriptedInputDriver>();
    _world->moduleOrAdd<engine::InputModule>().setDriver(_input);
    _world->moduleOrAdd<engine::RenderModule>().setDrawing(false);
    auto& sound = _world->moduleOrAdd<engine::AudioModule>();
    sound.setResourceRoot(fs::path(BORDERLINE_CONTENT_DIR) / "Resources");
    if (audio) sound.setBackend(std::move(audio));
    engine::content::ContentLoader content(BORDERLINE_CONTENT_DIR);
    _world->setBuildList(gameBuildList(content));
    _world->loadScene(0);
    _frames = std::make_unique<engine::HeadlessDriver>(*_world);
}

HeadlessGame::~HeadlessGame() {
    // The driver was built on a reference to the world, so it goes first. The override stays until
    // the world is gone, so files written while quitting still land in the directory removed
    // below.
    _frames.reset();
    _world->quit();
    _world.reset();
    engine::DataDirectory::clearOverride();
    fs::remove_all(_dataDir);
}

HeadlessGame::Battle HeadlessGame::playBattle(bool idle, const std::function<void()>& onPlaying, double seconds) {
    BotSettings settings;
    settings.idle = idle;
    settings.seed = botSeed;
    BotPlayer bot(_input, settings);
    Battle battle;
    bool playing = false;
    // The time allowed is counted in frames, 60 to a second: the default 400 seconds gives at most
    // 24000.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0) && !battle.ended; ++frame) {
        bot.think();
        _frames->runFrames(1);
        if (!playing && GameManager::gameState() == GameState::PLAYING) {
            playing = true;
            if (onPlaying) onPlaying();
        }
        battle.ended = GameManager::gameState() == GameState::END_GAME;
    }
    // Read before the extra seconds below, which take the game on to the map. After a timeout
    // those seconds are skipped.
    battle.winner = GameManager::winningTeam;
    if (battle.ended) _frames->runSeconds(8.0);  // back to the map, where the land changes hands
    battle.after = GameManager::gameState();
    return battle;
}

void HeadlessGame::runSeconds(double seconds) { _frames->runSeconds(seconds); }

bool HeadlessGame::startBattle(double seconds) {
    BotPlayer bot(_input, BotSettings{.skill = 0.6, .idle = true, .seed = 1});
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
        bot.think();
        _frames->runFrames(1);
        // Returning on the first frame of play destroys the bot, which leaves the input to the
        // test.
        if (GameManager::gameState() == GameState::PLAYING) return true;
    }
    return false;
}

// `frames` must not be negative: the cast to unsigned would turn -1 into an enormous count.
void HeadlessGame::runFrames(int frames) { _frames->runFrames(static_cast<std::uint64_t>(frames)); }

}  // namespace game_test
