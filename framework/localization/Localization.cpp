/*
 * Keeps the data, the language code and the dictionary in one state object per run, which the
 * functions here reach through state(). init fills it in order: data, code, dictionary, and last
 * the flag that lets localized() use the dictionary.
 */
#include "framework/localization/Localization.h"

#include "framework/localization/LocalizationInterface.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/platform/SystemLocale.h"

#include <stdexcept>

namespace Tovik {

namespace {

// The service's state lives for one run, like any class-wide value of the game.
struct LocalizationState {
    std::shared_ptr<LocalizationData> _localizationData;
    std::string _languageCountryCode;
    LocalizationData::Dictionary _languageDict;
    bool _isLocalizationAvailable = false;
};

LocalizationState& state() { return engine::RunState::current().get<LocalizationState>(); }

}  // namespace

void Localization::init(std::shared_ptr<LocalizationData> localizationData) {
    if (!localizationData)
        throw std::invalid_argument("[Localization::init] No localisation data given; pass the game's LocalizationData.");
    LocalizationState& s = state();
    s._localizationData = std::move(localizationData);
    // Reads the code afresh and stores it, so a code given earlier through setCountryCode is
    // overwritten by init.
    const std::string code = languageCountryCode();
    // Unavailable until the new dictionary stands, so a failed init never leaves the old language half in place.
    s._isLocalizationAvailable = false;
    s._languageDict.clear();
    LocalizationData::DictionaryResult result = s._localizationData->loadDictionary(code);
    s._languageDict = std::move(result.dictionary);
    // False when no file suits the language; localized() then returns each key unchanged.
    s._isLocalizationAvailable = result.success;
}

std::string Localization::localized(std::string_view key) {
    // Asked before state() is used: outside a run there is no dictionary, and the key serves as
    // the text.
    const engine::RunState* run = engine::RunState::find();
    if (!run) return std::string(key);
    const LocalizationState& s = state();
    // Only a key absent from the dictionary falls back to itself; one whose text is empty gives
    // the empty text.
    if (s._isLocalizationAvailable)
        if (auto it = s._languageDict.find(std::string(key)); it != s._languageDict.end()) return it->second;
    return std::string(key);
}

std::string Localization::languageCountryCode() {
    std::string code = LocalizationInterface::deviceLanguageCountryCode();
    state()._languageCountryCode = code;
    engine::Log::info("[Localization::languageCountryCode] Code: " + code);
    return code;
}

// Goes to the environment directly, past the overrides that the device's code respects, and leaves
// the loaded dictionary alone.
std::string Localization::languageCountryCodeWithIndex(int) {
    std::string code = engine::SystemLocale::fromEnvironment().text();
    state()._languageCountryCode = code;
    return code;
}

// Refers into the run's state, so copy the code if it must outlast a later change or the run.
const std::string& Localization::countryCode() { return state()._languageCountryCode; }
// Changes the stored code alone; the dictionary stays as the last init built it.
void Localization::setCountryCode(std::string code) { state()._languageCountryCode = std::move(code); }
bool Localization::isLocalizationAvailable() { return state()._isLocalizationAvailable; }
const std::shared_ptr<LocalizationData>& Localization::localizationData() { return state()._localizationData; }

}  // namespace Tovik
