/*
 * Switches one land between battlefield and map piece, and changes its flags and colours when it
 * is won or lost. active shows the arena, and takenOver or loss hides it again, recolours the
 * beaten half and plants the winner's flag where the old one stood. start records where the groups
 * stand so that a finished battle can put them back. The land's original two countries are
 * remembered on first use, which lets it be fought over again after changing hands.
 */
#include "game/map/LevelItem.h"

#include "game/audio/AudioPlayer.h"
#include "game/battle/CheckPoint.h"
#include "game/battle/ControlGroup.h"
#include "game/data/ConfigSO.h"
#include "game/map/FlagCreator.h"
#include "game/map/LevelManager.h"

#include <stdexcept>
#include <string>

namespace {

// Returns a reference or throws; the caller passes its own name and the land's, since this helper
// has no land to ask.
engine::GameObject& required(const engine::Ref<engine::GameObject>& object, const char* field, const char* where,
                             const std::string& land) {
    if (engine::GameObject* go = object.get()) return *go;
    throw std::logic_error(std::string(where) + " Land '" + land + "' has no " + field + "; set it in the land's template.");
}

}  // namespace

void LevelItem::start() {
    // Must run before a battle moves the groups, since these places are what a later takeover or
    // loss restores.
    saveGroupPosition();
    setTutorialObject(false);
}

void LevelItem::active() {
    // Both required objects are looked up before anything changes, so a badly set up land throws
    // while still untouched.
    engine::GameObject& groupParent = required(_groupParent, "_groupParent", "[LevelItem::active]", name());
    engine::GameObject& obstacles = required(_obstacles, "_obstacles", "[LevelItem::active]", name());
    // A land played again may have changed hands: its battle is between its own two countries, with the
    // line between their colours.
    const Countries& own = ownCountries("[LevelItem::active]");
    MapPart& mine = part(_myPart, "[LevelItem::active]");
    MapPart& theirs = part(_enemyPart, "[LevelItem::active]");
    // A half is dressed again just when its country differs, so a first battle leaves the halves
    // as they were placed.
    if (mine.country() != own.player) mine.dressAs(own.player);
    if (theirs.country() != own.opponent) theirs.dressAs(own.opponent);
    setTutorialObject(true);
    groupParent.setActive(true);
    setBorderPieces(true);
    obstacles.setActive(true);
    setFlag(false);
    // The flag planted by the last takeover or loss is hidden through its own reference as well,
    // in case a half no longer has it as its flag.
    if (engine::GameObject* flag = _createdFlag.get()) flag->setActive(false);
}

// Hides the arena alone; flags, colours and tutorial hints stay as they are.
void LevelItem::deActive() { hideArena("[LevelItem::deActive]"); }

void LevelItem::takenOver(bool isNewTaken) {
    // Asked before the half changes hands: if this is the first call, it records the countries,
    // and after the change it would record the wrong ones.
    const CountryType player = ownCountries("[LevelItem::takenOver]").player;
    MapPart& theirs = part(_enemyPart, "[LevelItem::takenOver]");
    setTutorialObject(false);
    hideArena("[LevelItem::takenOver]");
    if (isNewTaken) {
        loadGroupPosition();
        theirs.setLandMaterial(player);
        AudioPlayer::PlaySFX(AudioFX::LandBlend);
    }
    // Plays for restored lands too, unlike the sounds.
    if (engine::ParticleSystem* effect = _takenLandVFX.get()) effect->play();

    engine::GameObject* standing = theirs.flagObject();
    if (!standing)
        throw std::logic_error("[LevelItem::takenOver] The opponent's half of land '" + name() + "' has no flag; place one on it.");
    // The standing flag serves as the sample for the new one's place and parent, so it is read
    // before changeFlag replaces it.
    engine::Transform& sample = standing->transform();
    engine::GameObject& flag = isNewTaken ? FlagCreator::createAnimatedFlag(player, sample, sample.parent())
                                          : FlagCreator::createFixedFlag(player, sample, sample.parent());
    _createdFlag = &flag;
    theirs.changeFlag(flag, player);
    // active hid the flags for the battle. Showing them after changeFlag means the new flag is
    // among those shown.
    setFlag(true);
    // A land restored from the save is not a moment of play.
    if (isNewTaken) AudioPlayer::PlaySFX(AudioFX::FlagPlanted);
}

// The mirror of takenOver: here the player's half goes to the opponent. There is no restore
// variant, so the groups, sounds and animated flag apply on each call.
void LevelItem::loss() {
    const CountryType opponent = ownCountries("[LevelItem::loss]").opponent;
    MapPart& mine = part(_myPart, "[LevelItem::loss]");
    hideArena("[LevelItem::loss]");
    loadGroupPosition();
    mine.setLandMaterial(opponent);
    AudioPlayer::PlaySFX(AudioFX::LandBlend);

    engine::GameObject* standing = mine.flagObject();
    if (!standing)
        throw std::logic_error("[LevelItem::loss] The player's half of land '" + name() + "' has no flag; place one on it.");
    engine::Transform& sample = standing->transform();
    engine::GameObject& flag = FlagCreator::createAnimatedFlag(opponent, sample, sample.parent());
    _createdFlag = &flag;
    // Flag creation is given a position and rotation but no scale. Both flags share a parent, so
    // the local scale can be copied directly.
    flag.transform().setLocalScale(sample.localScale());
    mine.changeFlag(flag, opponent);
    setFlag(true);
    AudioPlayer::PlaySFX(AudioFX::FlagPlanted);
}

void LevelItem::saveGroupPosition() {
    for (std::size_t i = 0; i < _groups.size(); ++i) {
        ControlGroup* group = _groups[i].get();
        if (!group)
            throw std::logic_error("[LevelItem::saveGroupPosition] Group " + std::to_string(i) + " of land '" + name() +
                                   "' is missing; every entry of _groups must be a group of the land.");
        // World positions, appended in _groups order: entry i belongs to group i, and
        // loadGroupPosition relies on that pairing.
        _savedGroupPosition.push_back(group->transform().position());
    }
}

void LevelItem::loadGroupPosition() {
    // A land that never started has no saved places; its groups stay where they are.
    const std::size_t count = std::min(_groups.size(), _savedGroupPosition.size());
    for (std::size_t i = 0; i < count; ++i) {
        ControlGroup* group = _groups[i].get();
        // A group that has gone is skipped without shifting the index, so the rest still get their
        // own places.
        if (!group) continue;
        group->transform().setPosition(_savedGroupPosition[i]);
        // Called after the move, so the group checks its side from the restored place.
        group->checkSelfSide();
    }
}

void LevelItem::setTutorialObject(bool status) {
    if (engine::GameObject* hints = _tutorialObjects.get()) hints->setActive(status);
}

// Unlike the tutorial hints, an empty entry here is an error; pieces before it have already been
// switched when it throws.
void LevelItem::setBorderPieces(bool status) {
    for (std::size_t i = 0; i < _borderPieces.size(); ++i) {
        engine::GameObject* piece = _borderPieces[i].get();
        if (!piece)
            throw std::logic_error("[LevelItem::setBorderPieces] Border piece " + std::to_string(i) + " of land '" + name() +
                                   "' is missing; remove the empty entry or point it at a piece.");
        piece->setActive(status);
    }
}

void LevelItem::setFlag(bool status) {
    // Both halves are resolved before either flag is switched, so a missing half throws with no
    // flag changed. A half without a flag is passed over.
    for (MapPart* half : {&part(_myPart, "[LevelItem::setFlag]"), &part(_enemyPart, "[LevelItem::setFlag]")})
        if (engine::GameObject* flag = half->flagObject()) flag->setActive(status);
}

// Reads the game-wide level type, so the answer is the same for each land at a given moment.
bool LevelItem::isTutorial() const { return LevelManager::levelType == LevelType::TUTORIAL; }

const LevelItem::Countries& LevelItem::ownCountries(const char* where) const {
    // Filled once and kept. If the halves start as countries 1 and 3, {1, 3} stays the answer
    // after a takeover, and active can dress the far half as 3 again. A missing half throws before
    // anything is stored.
    if (!_ownCountries) _ownCountries = Countries{part(_myPart, where).country(), part(_enemyPart, where).country()};
    return *_ownCountries;
}

// The country the half has now, which after a loss can differ from ownCountries.
CountryType LevelItem::myCountryType() const { return part(_myPart, "[LevelItem::myCountryType]").country(); }

CountryType LevelItem::enemyCountryType() const { return part(_enemyPart, "[LevelItem::enemyCountryType]").country(); }

MapPart& LevelItem::part(const engine::Ref<MapPart>& half, const char* where) const {
    if (MapPart* p = half.get()) return *p;
    // Tells the halves apart by address, so callers must pass the member itself; a copy would be
    // reported as _enemyPart.
    const char* field = &half == &_myPart ? "_myPart" : "_enemyPart";
    throw std::logic_error(std::string(where) + " Land '" + name() + "' has no " + field + "; set both map halves of the land.");
}

void LevelItem::hideArena(const char* where) {
    // Both look-ups come before the first switch, so a missing object leaves the arena as it was.
    engine::GameObject& groupParent = required(_groupParent, "_groupParent", where, name());
    engine::GameObject& obstacles = required(_obstacles, "_obstacles", where, name());
    groupParent.setActive(false);
    setBorderPieces(false);
    obstacles.setActive(false);
}
