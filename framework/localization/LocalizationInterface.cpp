/*
 * Answers a request for the language or the country from the first source that applies: the run's
 * override, the process's override, then the Java locale on Android or the environment elsewhere.
 * The public getters all end in _getCode, which chooses the source anew for each part.
 */
#include "framework/localization/LocalizationInterface.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/platform/AndroidJava.h"

#include <stdexcept>

namespace Tovik {

namespace {

struct LocaleOverrideState {
    std::optional<engine::LocaleCode> code;
};

// The run's choice hides the process's; with no run, or none set in it, the process's choice is
// returned, which may be empty too.
std::optional<engine::LocaleCode> overridden() {
    if (engine::RunState* run = engine::RunState::find(); run && run->get<LocaleOverrideState>().code)
        return run->get<LocaleOverrideState>().code;
    return engine::SystemLocale::override();
}

// Takes the names of the Java getters, so one codeName serves both the bridge and a LocaleCode;
// any other name throws.
std::string part(const engine::LocaleCode& code, const std::string& codeName) {
    if (codeName == "getLanguage") return code.language;
    if (codeName == "getCountry") return code.country;
    throw std::invalid_argument("[LocalizationInterface::_getCode] No locale getter '" + codeName +
                                "'; ask for getLanguage or getCountry.");
}

// The phone's default locale, each reference released after the call, also when the bridge throws.
std::string phoneCode(const std::string& codeName) {
    engine::android::AndroidJavaClass localeClass("java.util.Locale");
    // Declared outside the try so that the handler can still release it.
    engine::android::AndroidJavaObject locale;
    try {
        locale = localeClass.callStatic<engine::android::AndroidJavaObject>("getDefault");
        std::string result = locale.call<std::string>(codeName);
        locale.dispose();
        localeClass.dispose();
        return result;
    } catch (...) {
        // The exception may come before getDefault has given an object or after it was disposed,
        // so both are tested before releasing.
        if (!locale.isNull() && !locale.disposed()) locale.dispose();
        if (!localeClass.disposed()) localeClass.dispose();
        throw;
    }
}

}  // namespace

void LocalizationInterface::setRunOverride(std::optional<engine::LocaleCode> code) {
    // Seen by the next read of the code; the loaded dictionary changes only when
    // Localization::init runs again.
    engine::RunState::current().get<LocaleOverrideState>().code = std::move(code);
}

std::optional<engine::LocaleCode> LocalizationInterface::runOverride() {
    engine::RunState* run = engine::RunState::find();
    return run ? run->get<LocaleOverrideState>().code : std::nullopt;
}

std::string LocalizationInterface::_deviceLanguageCountryCode() {
    std::string language = _deviceLanguageCode();  // the language is read first: its own statement fixes the order
    return language + "-" + _deviceCountryCode();
}
std::string LocalizationInterface::_deviceLanguageCode() { return _getCode("getLanguage"); }
std::string LocalizationInterface::_deviceCountryCode() { return _getCode("getCountry"); }

std::string LocalizationInterface::_getCode(const std::string& codeName) {
    engine::Log::info("Getting Language code: " + codeName);
    std::string result;
    // Tests whether an override is set, not whether its text is empty: one without a country gives
    // an empty result here and does not fall through to the phone.
    if (auto code = overridden()) result = part(*code, codeName);
    else if (engine::Application::platform() == engine::RuntimePlatform::Android) result = phoneCode(codeName);
    else result = part(engine::SystemLocale::fromEnvironment(), codeName);
    engine::Log::info("Language code " + codeName + ": " + result);
    return result;
}

}  // namespace Tovik
