#pragma once
// The shipped game, headless on the virtual clock, with the simulator's bot at the controls: booted on a
// fresh data directory of its own, played battle by battle.
#include "game/battle/GameState.h"
#include "game/battle/Teams.h"

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class HeadlessDriver;
class ScriptedInputDriver;
class World;
}  // namespace engine

namespace game_test {

class HeadlessGame {
public:
    // `name` makes the data directory's name; `audio` replaces the null backend when given.
    explicit HeadlessGame(const std::string& name, std::unique_ptr<engine::audio::AudioBackend> audio = nullptr);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    struct Battle {
        bool ended = false;   // false: still fighting after the time allowed
        Teams winner = Teams::NONE;
        GameState after = GameState::BATTLE_ARENA;  // once back on the map and the land has changed hands
    };
    // The bot presses go-to-war and fights (or, idle, never throws) until the battle ends, then the map
    // takes the land; `onPlaying` runs once, on the first frame of play.
    Battle playBattle(bool idle, const std::function<void()>& onPlaying = {}, double seconds = 400.0);
    void runSeconds(double seconds);
    // The bot's seed for the battles to come: a run that needs a given outcome picks one that has it.
    std::uint64_t botSeed = 1;
    // For a test that plays by hand: the idle bot presses go-to-war and leaves the game once the fight
    // runs (false when it does not within `seconds`); then the test's own finger and frames.
    bool startBattle(double seconds = 30.0);
    engine::ScriptedInputDriver& input() { return *_input; }
    void runFrames(int frames);

    engine::World& world() { return *_world; }
    const std::filesystem::path& dataDir() const { return _dataDir; }

private:
    std::filesystem::path _dataDir;
    std::unique_ptr<engine::World> _world;
    std::shared_ptr<engine::ScriptedInputDriver> _input;
    std::unique_ptr<engine::HeadlessDriver> _frames;
};

}  // namespace game_test
