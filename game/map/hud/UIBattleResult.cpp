/*
 * Writes the outcome of a battle on its panel and lets a button cut short the waits that follow.
 * onEnable() fills in the text and flag each time the panel shows, then starts the confetti after
 * a victory. The continent is looked up afresh on each use, because the panel keeps no battle
 * state of its own.
 */
#include "game/map/hud/UIBattleResult.h"

#include "game/audio/AudioPlayer.h"
#include "game/map/FlagCreator.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"
#include "game/map/hud/CountryNames.h"
#include "game/map/hud/EndGamePanel.h"
#include "game/map/hud/HudRequire.h"
#include "game/map/hud/UIConfetti.h"

#include "framework/localization/Localization.h"

#include "engine/core/GameObject.h"

#include <optional>

namespace {

// Null when there is no level manager, so callers test the result before using it.
LevelHandler* continentInPlay() {
    LevelManager* levels = LevelManager::instance();
    return levels ? levels->currentLevelHandler() : nullptr;
}

}  // namespace

void UIBattleResult::awake() {
    // The button holds the panel weakly: a button that outlives it does nothing.
    if (engine::Button* button = _actionButton.get())
        button->onClick().connect([self = engine::Ref<UIBattleResult>(this)] {
            if (UIBattleResult* result = self.get()) result->skipWait();
        });
}

void UIBattleResult::onEnable() {
    showOutcome();
    if (UIConfetti* confetti = _confetti.get(); confetti && _victory) confetti->play();
}

void UIBattleResult::showOutcome() {
    engine::Text& detail = hud_detail::required(_detailText, "UIBattleResult::showOutcome", "_detailText");
    LevelHandler* continent = continentInPlay();
    const LevelItem* land = continent ? continent->currentLevelItem() : nullptr;
    // Stays empty unless a country is named below; that alone decides whether the flag is shown.
    std::optional<CountryType> country;
    if (land && _victory) {
        country = land->opponentCountry();
        detail.setText(country_names::format(TAKEN_TEXT, country_names::localized(*country)));
    } else if (land) {
        // The cursor has not moved yet: it still names the land just lost.
        const int before = continent->landId - 1;
        // landId works as an index from 0: at landId 3 the land to win again is item 2, while
        // landId 0 gives -1 and the text about the whole continent.
        if (before >= 0 && before < continent->landCount()) {
            if (const LevelItem* previous = continent->levelItems()[static_cast<std::size_t>(before)].get()) {
                country = previous->opponentCountry();
                detail.setText(country_names::format(BACK_ONE_LAND_TEXT, country_names::localized(*country)));
            }
        } else {
            detail.setText(Tovik::Localization::localized(CONTINENT_AGAIN_TEXT));
        }
    }
    if (engine::Image* flag = _flag.get()) {
        flag->gameObject().setActive(country.has_value());
        if (country) flag->setSprite(FlagCreator::getFlagSprite(*country));
    }
}

bool UIBattleResult::skipWait() {
    LevelHandler* continent = continentInPlay();
    // The continent decides whether there is a wait to skip. When it refuses, the press makes no
    // sound and leaves the panel as it is.
    if (!continent || !continent->skipBattleEndWait()) return false;
    AudioPlayer::PlaySFX(AudioFX::ButtonPress);
    // The confetti is a separate setting that may sit on another object, so hiding the panel is
    // not relied on to end it.
    if (UIConfetti* confetti = _confetti.get()) confetti->stop();
    if (EndGamePanel* panel = getComponent<EndGamePanel>()) panel->dismiss();
    return true;
}
