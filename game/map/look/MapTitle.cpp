/*
 * Fades the map title and keeps its two texts in step with the land in play. start() sets the
 * alpha at once and fills the texts; after that update() moves the alpha towards its target and
 * calls refresh(), which leaves the texts alone while nothing shown has changed.
 */
#include "game/map/look/MapTitle.h"

#include "game/battle/GameManager.h"
#include "game/map/LevelHandler.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelManager.h"

#include "framework/localization/Localization.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <stdexcept>

const std::string& MapTitle::countryName(int country) const {
    // The index is the numeric country type, so a list that is too short throws here instead of
    // being read past its end.
    if (country < 0 || country >= static_cast<int>(_countryNames.size()))
        throw std::out_of_range("[MapTitle::countryName] No name for country " + std::to_string(country) +
                                "; give _countryNames one entry per CountryType.");
    return _countryNames[static_cast<std::size_t>(country)];
}

void MapTitle::start() {
    if (_group) _group->setAlpha(GameManager::gameState() == GameState::MAP_VIEW ? 1.0f : 0.0f);
    refresh(true);
}

void MapTitle::update() {
    if (_group) {
        const float target = GameManager::gameState() == GameState::MAP_VIEW ? 1.0f : 0.0f;
        const float step = FADE_PER_SECOND * engine::Time::unscaledDeltaTime();
        const float alpha = _group->alpha();
        // min and max stop the step at the target: from 0.98 a step of 0.05 gives 1.0, not 1.03.
        if (alpha != target) _group->setAlpha(alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step));
    }
    refresh(false);
}

void MapTitle::refresh(bool force) {
    LevelManager* levels = LevelManager::instance();
    LevelHandler* continent = levels ? levels->currentLevelHandler() : nullptr;
    LevelItem* land = continent ? continent->currentLevelItem() : nullptr;
    // With no continent or land in play the earlier texts stay.
    if (!continent || !land) return;
    const int country = static_cast<int>(land->enemyCountryType());
    // The country is compared too, so the same land with another enemy country still gets a new
    // text.
    if (!force && continent == _shownContinent && land == _shownLand && country == _shownCountry) return;
    _shownContinent = continent;
    _shownLand = land;
    _shownCountry = country;
    if (_continentText) _continentText->setText(Tovik::Localization::localized(continent->gameObject().name()));
    if (_landText) _landText->setText(Tovik::Localization::localized(countryName(country)));
}
