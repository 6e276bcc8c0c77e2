/*
 * Runs a continent's campaign from one battle to the next. init must come first: it restores the
 * lands and sets the cursor, and without a current land the state changes do little more than pick
 * music. From then on the game state drives it: a battle prepares the current land, and END_GAME
 * starts two chained waits that lead back to the map and then to settleLand. That reads the
 * winning team, changes the land and moves the cursor forward or back. The cursor lives in landId,
 * _currentLevelItem and the DataSO record, so a change to one has to consider the others.
 */
#include "game/map/LevelHandler.h"

#include "game/audio/AudioPlayer.h"
#include "game/audio/MusicDirector.h"
#include "game/battle/AIController.h"
#include "game/battle/GameManager.h"
#include "game/data/DataSO.h"
#include "game/map/LevelManager.h"
#include "game/map/hud/UIGameMenuCanvas.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"
#include "framework/persistence/BaseDatabase.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

#include <stdexcept>
#include <string>

namespace {

// Throws rather than returning null, because a cursor move that cannot be recorded would be lost.
DataSO& progressRecord(const char* where) {
    LevelManager* manager = LevelManager::instance();
    if (!manager || !manager->data())
        throw std::logic_error(std::string(where) + " No LevelManager with a DataSO record; the continent needs the scene's LevelManager.");
    return *manager->data();
}

// A missing store is just a warning: play goes on with the progress held in memory.
void saveProgress(const char* where) {
    if (Tovik::BaseDatabase* store = Tovik::BaseDatabase::instance()) {
        store->saveGame();
        return;
    }
    engine::Log::warning(std::string(where) + " There is no save-data store; the progress is not saved.");
}

// Turns a possibly null half into a reference. The message names onGameStateChanged, so another
// caller would be misreported.
MapPart& half(MapPart* part, const LevelItem& land, const char* field) {
    if (part) return *part;
    throw std::logic_error("[LevelHandler::onGameStateChanged] Land '" + land.name() + "' has no " + field +
                           "; set both map halves of the land.");
}

void showGoToWar() {
    if (UIGameMenuCanvas* hud = UIGameMenuCanvas::instance()) hud->onMapViewUIAvtive();
}

}  // namespace

void LevelHandler::onEnable() {
    Tovik::TovikExtensions::addListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                        Tovik::EventHandler<GameState>::bind<&LevelHandler::onGameStateChanged>(*this));
}

void LevelHandler::onDisable() {
    Tovik::TovikExtensions::removeListener(*this, Tovik::Events::ON_GAME_STATE_CHANGED,
                                           Tovik::EventHandler<GameState>::bind<&LevelHandler::onGameStateChanged>(*this));
}

void LevelHandler::init(int restoredLandId) {
    if (_levelItems.empty())
        throw std::logic_error("[LevelHandler::init] Continent '" + name() + "' has no lands; add its LevelItems to _levelItems.");
    // The whole list is checked before a land is touched, so a missing entry cannot leave the
    // continent half restored.
    for (std::size_t i = 0; i < _levelItems.size(); ++i)
        if (!_levelItems[i])
            throw std::logic_error("[LevelHandler::init] Land " + std::to_string(i) + " of continent '" + name() +
                                   "' is missing; every entry of _levelItems must be a land of the continent.");
    DataSO& data = progressRecord("[LevelHandler::init]");

    // A damaged record or the developer panel can hold any index; only lands of this continent are touched.
    int target = restoredLandId;
    // Clamps to the nearest land: with 5 lands, 7 becomes 4 and -2 becomes 0.
    if (target < 0 || target >= landCount()) {
        target = target < 0 ? 0 : landCount() - 1;
        engine::Log::warning("[LevelHandler::init] Land index " + std::to_string(restoredLandId) + " is outside the " +
                             std::to_string(landCount()) + " lands of continent '" + name() + "'; using land " +
                             std::to_string(target) + ".");
    }

    // With a target of 2 in 5 lands, lands 0 and 1 are restored as taken and lands 2, 3 and 4 just
    // have their arenas hidden. Passing false keeps the restore free of takeover sounds and gives
    // still flags.
    for (int i = 0; i < landCount(); ++i) {
        LevelItem& land = *_levelItems[static_cast<std::size_t>(i)];
        if (i < target) land.takenOver(false);
        else land.deActive();
    }
    landId = target;
    _currentLevelItem = _levelItems[static_cast<std::size_t>(target)];
    // Puts a clamped index back into the record, in memory; nothing is saved here.
    data.landId = target;
}

void LevelHandler::onGameStateChanged(engine::Object*, Tovik::Event<GameState>& eventData) {
    // A continent that has not been given its cursor yet has nothing to set up.
    LevelItem* land = _currentLevelItem.get();
    switch (eventData.data()) {
        case GameState::MAP_VIEW:
            // Requested before the land check, so the music follows the state even without a
            // current land.
            MusicDirector::request(MusicDirector::Track::Map);
            if (!land) return;
            half(land->myPart(), *land, "_myPart").setFloorStatus(false);
            half(land->enemyPart(), *land, "_enemyPart").setFloorStatus(false);
            if (engine::GameObject* border = _countryBorder.get()) border->setActive(true);
            break;
        case GameState::BATTLE_ARENA:
            MusicDirector::request(MusicDirector::Track::Battle);
            if (!land) return;
            // Runs before the floors are switched on, so both halves are back in the land's own
            // countries by then.
            land->active();
            if (engine::GameObject* border = _countryBorder.get()) border->setActive(false);
            half(land->myPart(), *land, "_myPart").setFloorStatus(true);
            half(land->enemyPart(), *land, "_enemyPart").setFloorStatus(true);
            break;
        case GameState::PLAYING:
            if (!land) return;
            // The opponent is set up from the land's own configuration as play begins; a scene
            // without an AIController skips this.
            if (AIController* opponent = AIController::instance()) opponent->init(land->levelConfig());
            break;
        case GameState::END_GAME:
            // With neither team as winner no track is requested, and settleLand later changes
            // nothing either.
            if (GameManager::winningTeam == Teams::PLAYER) MusicDirector::request(MusicDirector::Track::Victory);
            else if (GameManager::winningTeam == Teams::ENEMY) MusicDirector::request(MusicDirector::Track::Defeat);
            // The second wait is created inside the first one's call, so the land settles about 2
            // s after END_GAME, 1 s into the map view. winningTeam is read again at that point and
            // must keep its value until then.
            _returnToMap = engine::Tween::delayedCall(*this, RETURN_TO_MAP_SECONDS, [this] {
                GameManager::setGameState(GameState::MAP_VIEW);
                _settleLand = engine::Tween::delayedCall(*this, SETTLE_LAND_SECONDS, [this] { settleLand(); });
            });
            break;
    }
}

bool LevelHandler::skipBattleEndWait() {
    // Completing a wait runs its call now; the first schedules the second, which is completed in turn.
    bool skipped = false;
    // The order matters, and so do the pointers: completing _returnToMap assigns _settleLand,
    // which the next pass must see. Reversed or copied handles would leave the settling still
    // waiting.
    for (engine::TweenHandle* wait : {&_returnToMap, &_settleLand}) {
        if (!wait->isActive()) continue;
        wait->kill(true);
        skipped = true;
    }
    return skipped;
}

void LevelHandler::settleLand() {
    LevelItem* land = _currentLevelItem.get();
    if (!land) return;
    if (GameManager::winningTeam == Teams::PLAYER) {
        // Acts on the land just fought over, so it has to come before the cursor moves.
        land->takenOver(true);
        setNextLevelItem();
    } else if (GameManager::winningTeam == Teams::ENEMY) {
        land->loss();
        onLossTheLand();
    }
}

void LevelHandler::setNextLevelItem() {
    // Fetched before the cursor moves, so a missing record throws with landId unchanged.
    DataSO& data = progressRecord("[LevelHandler::setNextLevelItem]");
    ++landId;
    // With 5 lands, winning land 3 moves the cursor to 4; winning land 4 gives 5, which is past
    // the end, so the continent is complete and the index wraps to 0.
    if (landId < landCount()) {
        _currentLevelItem = _levelItems[static_cast<std::size_t>(landId)];
        showGoToWar();
    } else {
        // The last land stays current until the next continent comes into play.
        landId = 0;
        Tovik::Event<engine::Object*> completed(Tovik::Events::ON_CONTINENT_COMPLETED, nullptr);
        Tovik::TovikExtensions::dispatchEvent(*this, completed);
        AudioPlayer::PlaySFX(AudioFX::ContinentCompleted);
    }
    // Written after the completion event, from landId as it stands then, so the listeners have run
    // before the save.
    data.landId = landId;
    saveProgress("[LevelHandler::setNextLevelItem]");
    if (LevelManager* manager = LevelManager::instance()) manager->updateLevelType();
}

void LevelHandler::onLossTheLand() {
    --landId;
    // Losing land 2 falls back to land 1, but losing land 0 gives -1 and ends the game. This path
    // returns before the record and the current land are touched, so neither ever sees -1.
    if (landId < 0) {
        GameManager::isGameOver = true;
        if (UIGameMenuCanvas* hud = UIGameMenuCanvas::instance()) hud->onGameOver();
        return;
    }
    DataSO& data = progressRecord("[LevelHandler::onLossTheLand]");
    _currentLevelItem = _levelItems[static_cast<std::size_t>(landId)];
    showGoToWar();
    data.landId = landId;
    saveProgress("[LevelHandler::onLossTheLand]");
    // A retreat refreshes the level type just on reaching land 0, while an advance does so each
    // time.
    if (landId == 0)
        if (LevelManager* manager = LevelManager::instance()) manager->updateLevelType();
}

// Throws without a current land, but a land without a marker comes back as null for the caller to
// check.
engine::Transform* LevelHandler::battleCamPosition() const { return current("[LevelHandler::battleCamPosition]").camPosition(); }

CountryType LevelHandler::myCountryType() const { return current("[LevelHandler::myCountryType]").myCountryType(); }

CountryType LevelHandler::enemyCountryType() const { return current("[LevelHandler::enemyCountryType]").enemyCountryType(); }

LevelItem& LevelHandler::current(const char* where) const {
    if (LevelItem* land = _currentLevelItem.get()) return *land;
    throw std::logic_error(std::string(where) + " Continent '" + name() + "' has no land in play; call init first.");
}
