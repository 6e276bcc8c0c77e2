/*
 * Picks the migration steps newer than a saved version and passes a save text through them one
 * after another. initialize instantiates the template and fills the list with references to step
 * components on that copy; migrate reads the list, and release empties it and destroys the copy.
 * The list is therefore of use only between initialize and release.
 */
#include "framework/persistence/DBMigrationManager.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace Tovik {
namespace {

// The version a step stands for: its class name upper-cased, every "V" removed, read as a decimal integer.
long long stepNumber(const std::string& className) {
    std::string digits;
    for (char c : className) {
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != 'V') digits.push_back(upper);
    }
    long long n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument("[DBMigrationManager::initialize] The migration class name '" + className +
                                    "' is not 'V' followed by decimal digits; the step is skipped.");
    return n;
}

}  // namespace

int DBMigrationManager::bringThreeDigitsVersion(int version) {
    std::string text = std::to_string(version);
    // Padding on the right makes short versions comparable with step numbers: 99 becomes "990000"
    // and gives 990. Longer texts are only cut, so 1012345 gives 101.
    if (text.size() <= 5) text.append(6 - text.size(), '0');
    return std::stoi(text.substr(0, 3));
}

void DBMigrationManager::initialize(int currentDBVersion) {
    const int major = bringThreeDigitsVersion(currentDBVersion);
    _versionMigrationList.clear();
    if (!_versionPrefab)
        throw std::logic_error("[DBMigrationManager::initialize] The version template (_versionPrefab) is not set; give the "
                               "manager the template that carries the migration steps.");
    engine::GameObject& copy = engine::instantiate(*_versionPrefab);
    _runtimeGeneratedVersionPrefab = &copy;
    for (BaseMigration* step : copy.getComponents<BaseMigration>()) {
        long long n = 0;
        try {
            n = stepNumber(step->className());
        } catch (const std::exception& e) {
            // A name that is not a step number costs only that step; the remaining ones are still
            // considered.
            engine::Log::info(e.what());
            continue;
        }
        // Strictly newer: a saved version 101234 has major 101, so V101 is left out and V102 is
        // picked.
        if (n > major) _versionMigrationList.emplace_back(step);
    }
    // The sort is stable, so steps with equal numbers keep the order in which getComponents
    // returned them.
    std::stable_sort(_versionMigrationList.begin(), _versionMigrationList.end(),
                     [](const engine::Ref<BaseMigration>& a, const engine::Ref<BaseMigration>& b) { return a->compareTo(*b) < 0; });
}

std::string DBMigrationManager::migrate(std::string json, const std::string& fileName) {
    engine::Log::info("[DBMigrationManager::migrate] Original Data: '" + json + "'");
    for (const engine::Ref<BaseMigration>& step : _versionMigrationList) {
        std::string text = step->migration(json, fileName);
        engine::Log::info("[DBMigrationManager::migrate] Migrated to Version: '" + step->className() + "' Filename: '" + fileName +
                          "' Json: " + text);
        // Each step receives the text the step before it returned. An empty list returns the input
        // unchanged, and an exception from a step leaves the loop with no text returned.
        json = std::move(text);
    }
    return json;
}

void DBMigrationManager::release() {
    engine::Log::info("[DBMigrationManager::release] Released.");
    // The references go first, since the steps they name are components of the copy destroyed
    // next. With no copy present, the destroy is skipped.
    _versionMigrationList.clear();
    if (engine::GameObject* copy = _runtimeGeneratedVersionPrefab.get()) engine::destroy(*copy);
    _runtimeGeneratedVersionPrefab.reset();
}

}  // namespace Tovik
