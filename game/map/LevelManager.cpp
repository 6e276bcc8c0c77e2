/*
 * Builds the continents side by side from their templates, switches on the one the progress record
 * names and moves the world to the next one when a continent is completed. init must come first:
 * it fills _createdLevelHandlers and sets _currentLevelHandler, which currentLandInPlay hands to
 * the battle. A completion advances the record's continent index and saves at once, while the
 * visible move follows on a timer and reads that index again. Camera, menu display and save store
 * are optional here; a missing record, sea, template or marker throws.
 */
#include "game/map/LevelManager.h"

#include "game/data/DataSO.h"
#include "game/map/CameraManager.h"
#include "game/map/hud/UIGameMenuCanvas.h"

#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"
#include "framework/persistence/BaseDatabase.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"

#include <stdexcept>
#include <string>

namespace {

// Without a store the progress is only logged as unsaved, so play goes on with the record in
// memory.
void saveProgress(const char* where) {
    if (Tovik::BaseDatabase* store = Tovik::BaseDatabase::instance()) {
        store->saveGame();
        return;
    }
    engine::Log::warning(std::string(where) + " There is no save-data store; the progress is not saved.");
}

}  // namespace

// While enabled, the manager answers for the land in play and hears completions; onDisable undoes
// both, so a disabled manager does neither.
void LevelManager::onEnable() {
    LandInPlaySource::install(*this, *this);
    Tovik::TovikExtensions::addListener(
        *this, Tovik::Events::ON_CONTINENT_COMPLETED,
        Tovik::EventHandler<engine::Object*>::bind<&LevelManager::onContinentCompleted>(*this));
}

void LevelManager::onDisable() {
    LandInPlaySource::uninstall(*this);
    // The handler is bound again to the same method and object it was added with, so that the two
    // can be matched.
    Tovik::TovikExtensions::removeListener(
        *this, Tovik::Events::ON_CONTINENT_COMPLETED,
        Tovik::EventHandler<engine::Object*>::bind<&LevelManager::onContinentCompleted>(*this));
}

// Null before init has run or once the current continent is gone, so callers must check.
LandInPlay* LevelManager::currentLandInPlay() const {
    LevelHandler* continent = _currentLevelHandler.get();
    return continent ? continent->currentLevelItem() : nullptr;
}

void LevelManager::init() {
    // These checks run before the scene is touched: a manager without record, templates or sea
    // throws with the placed continents still there.
    DataSO& data = record("[LevelManager::init]");
    if (_levelPrefabs.empty())
        throw std::logic_error("[LevelManager::init] No continent templates in _levelPrefabs; add at least one continent.");
    if (!_seaTransform) throw std::logic_error("[LevelManager::init] _seaTransform is not set; point it at the sea.");

    deleteLevelItemsOnScene();
    createAllLevelPrefabs();

    // A negative index is as out of range as one past the end.
    if (data.continent >= continentCount() || data.continent < 0) data.continent = 0;

    // Local copies, so the forced values below steer this run without being written into the
    // record.
    int landId = data.landId;
    int continent = data.continent;
    if (engine::Application::isEditor() && forced) {
        landId = forcedLandId;
        // A forced continent out of range falls back to 0: with 3 continents, 2 is kept, while 3
        // and -1 both give 0. The forced land is passed on unchecked.
        continent = forcedContinentId >= 0 && forcedContinentId < continentCount() ? forcedContinentId : 0;
    }

    _currentLevelHandler = _createdLevelHandlers[static_cast<std::size_t>(continent)];
    // createAllLevelPrefabs leaves its continents switched off, so this one alone is shown.
    _currentLevelHandler->gameObject().setActive(true);
    _currentLevelHandler->init(landId);

    _seaTransform->translate(glm::vec3(CONTINENT_SPACING * static_cast<float>(continent), 0.0f, 0.0f));
    // Last, because it needs _currentLevelHandler and its number of lands.
    updateLevelType();
}

void LevelManager::deleteLevelItemsOnScene() {
    // Runs before the build in init, so what it clears is what the scene already held, not the
    // continents about to be made.
    for (LevelHandler* placed : engine::findObjectsOfType<LevelHandler>()) engine::destroy(placed->gameObject());
}

void LevelManager::createAllLevelPrefabs() {
    for (std::size_t i = 0; i < _levelPrefabs.size(); ++i) {
        LevelHandler* prefab = _levelPrefabs[i].get();
        if (!prefab)
            throw std::logic_error("[LevelManager::createAllLevelPrefabs] Continent template " + std::to_string(i) +
                                   " is missing; every entry of _levelPrefabs must be a continent template.");
        // The third continent (i = 2) stands at x = 400. init and moveNextContinent use the same
        // spacing for the sea, so a change here must go through the shared constant.
        const glm::vec3 at(CONTINENT_SPACING * static_cast<float>(i), 0.0f, 0.0f);
        LevelHandler& continent = engine::instantiate(*prefab, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        continent.gameObject().setActive(false);
        // Appended in template order, so a continent index picks the same entry in _levelPrefabs
        // and in this list.
        _createdLevelHandlers.emplace_back(continent);
    }
}

void LevelManager::updateLevelType() {
    DataSO& data = record("[LevelManager::updateLevelType]");
    LevelHandler* continent = _currentLevelHandler.get();
    if (!continent || continent->landCount() == 0)
        throw std::logic_error("[LevelManager::updateLevelType] No continent with lands is in play; call init first.");
    // The land id wraps round the number of lands: with 5 lands on continent 0, ids 0, 5 and 10
    // are the tutorial and 6 is not. The check above also keeps the modulo from dividing by zero.
    levelType = data.continent == 0 && data.landId % continent->landCount() == 0 ? LevelType::TUTORIAL : LevelType::NORMAL;
}

void LevelManager::goNextLevel() { engine::World::current().loadScene(0); }

void LevelManager::onContinentCompleted(engine::Object*, Tovik::Event<engine::Object*>&) {
    DataSO& data = record("[LevelManager::onContinentCompleted]");
    data.continent += 1;
    // With 3 continents, finishing index 2 gives 3, which wraps to 0.
    if (data.continent >= continentCount()) data.continent = 0;
    engine::Tween::delayedCall(*this, NEXT_CONTINENT_SECONDS, [this] { moveNextContinent(true); });
    // Saved now rather than after the move, so a game closed during the 2 s wait comes back on the
    // next continent.
    saveProgress("[LevelManager::onContinentCompleted]");
}

// All checks come before the first change, so a throw leaves the current continent in play and on
// show.
void LevelManager::moveNextContinent(bool isAnimative) {
    DataSO& data = record("[LevelManager::moveNextContinent]");
    if (!_seaTransform) throw std::logic_error("[LevelManager::moveNextContinent] _seaTransform is not set; point it at the sea.");
    if (_createdLevelHandlers.empty())
        throw std::logic_error("[LevelManager::moveNextContinent] No continent has been built; call init first.");
    const int count = static_cast<int>(_createdLevelHandlers.size());
    // The second modulo brings a negative index into range: with 3 continents, -1 becomes -1, then
    // 2, and stays 2.
    const int index = ((data.continent % count) + count) % count;
    LevelHandler* next = _createdLevelHandlers[static_cast<std::size_t>(index)].get();
    if (!next) throw std::logic_error("[LevelManager::moveNextContinent] Continent " + std::to_string(index) + " is gone.");
    engine::Transform* marker = next->mapViewCamPosition();
    if (!marker)
        throw std::logic_error("[LevelManager::moveNextContinent] Continent '" + next->name() +
                               "' has no _mapViewCamPosition; place its map-view camera marker.");

    // Held as a Ref, so if the old continent is destroyed during the delay the callback finds null
    // and does nothing.
    engine::Ref<engine::GameObject> previous;
    if (LevelHandler* current = _currentLevelHandler.get()) previous = &current->gameObject();
    engine::Tween::delayedCall(*this, HIDE_PREVIOUS_SECONDS, [this, previous] {
        // With a single continent the one to hide is the one now in play: it stays.
        engine::GameObject* old = previous.get();
        if (old && (!_currentLevelHandler || &_currentLevelHandler->gameObject() != old)) old->setActive(false);
    });
    // Switched on before the old one goes off, so both are visible for the first half second.
    next->gameObject().setActive(true);

    CameraManager* camera = CameraManager::instance();
    if (camera) {
        if (isAnimative) camera->goToBy(*marker);
        else camera->setPosition(*marker);
    }

    _currentLevelHandler = next;
    // The new continent starts with land id 0, whereas init passes the saved one. The camera gets
    // the continent only after this set-up.
    next->init(0);
    if (camera) camera->setDataAndInit(*next);
    if (UIGameMenuCanvas* hud = UIGameMenuCanvas::instance()) hud->onMapViewUIAvtive();

    engine::Transform& sea = *_seaTransform;
    const glm::vec3 from = sea.position();
    // An absolute x with y and z kept: going from continent 2 back to 0 slides the sea from 400 to
    // 0.
    const glm::vec3 to(CONTINENT_SPACING * static_cast<float>(index), from.y, from.z);
    // The tween belongs to the sea, so the captured reference is not used after the sea is gone.
    engine::Tween::to(sea, 0.0f, 1.0f, SEA_MOVE_SECONDS, [&sea, from, to](float t) {
        sea.setPosition(engine::Mathf::lerp(from, to, t));
    });
}

DataSO& LevelManager::record(const char* where) const {
    if (DataSO* data = _data.get()) return *data;
    throw std::logic_error(std::string(where) + " _data is not set; give the LevelManager the DataSO progress record.");
}
