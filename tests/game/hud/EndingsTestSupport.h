#pragma once
// The shipped game headless (HeadlessGame), driven to a battle's end or a pause by hand: the fight is
// ended as the scorer ends it (winner, then END_GAME), and the HUD's pieces are found by name.
#include "tests/game/support/HeadlessGame.h"

#include "game/battle/GameManager.h"
#include "game/data/DataSO.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"

#include "framework/persistence/BaseDatabase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace endings_test {

inline LevelHandler& continent() {
    LevelManager* levels = LevelManager::instance();
    LevelHandler* handler = levels ? levels->currentLevelHandler() : nullptr;
    if (!handler) throw std::logic_error("[endings_test::continent] No continent in play: boot the game first.");
    return *handler;
}

inline DataSO& record() { return *LevelManager::instance()->data(); }

inline engine::GameObject& objectNamed(std::string_view name) {
    for (engine::RectTransform* rect : engine::findObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject().name() == name) return rect->gameObject();
    throw std::logic_error("[endings_test::objectNamed] The HUD has no object named " + std::string(name) + ".");
}

// The object `child` under the object `parent`, both by name.
inline engine::GameObject& childNamed(std::string_view parent, std::string_view child) {
    for (engine::RectTransform* rect : engine::findObjectsOfType<engine::RectTransform>(true))
        if (rect->gameObject().name() == child)
            for (const engine::Transform* t = rect->parent(); t; t = t->parent())
                if (t->gameObject().name() == parent) return rect->gameObject();
    throw std::logic_error("[endings_test::childNamed] No " + std::string(child) + " under " + std::string(parent) + ".");
}

inline glm::vec2 centreOf(engine::GameObject& go) {
    const auto c = engine::rectTransformOf(go)->getWorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// A finger's tap on the object, then a few frames for the event system.
inline void tap(game_test::HeadlessGame& game, engine::GameObject& go) {
    game.input().click(game.input().nextFrame(), centreOf(go));
    game.runFrames(3);
}

inline void pressKey(game_test::HeadlessGame& game, engine::KeyCode key) {
    game.input().keyPress(game.input().nextFrame(), key);
    game.runFrames(2);
}

// The fight ends as the scorer ends it.
inline void endBattle(Teams winner) {
    GameManager::winningTeam = winner;
    GameManager::setGameState(GameState::END_GAME);
}

// Wins the lands before `land` on the first continent, each through its whole flow.
inline void reachLand(game_test::HeadlessGame& game, int land) {
    for (int i = 0; i < land; ++i) {
        ASSERT_TRUE(game.startBattle());
        endBattle(Teams::PLAYER);
        game.runSeconds(4.5);
    }
    ASSERT_EQ(continent().landId, land);
}

// Starts the game again from a saved position, as the replay does.
inline void restoreAt(game_test::HeadlessGame& game, int continentIndex, int land) {
    record().continent = continentIndex;
    record().landId = land;
    Tovik::BaseDatabase::instance()->saveGame();
    game.world().loadScene(0);
    game.runFrames(3);
    ASSERT_EQ(record().continent, continentIndex);
    ASSERT_EQ(continent().landId, land);
}

}  // namespace endings_test
