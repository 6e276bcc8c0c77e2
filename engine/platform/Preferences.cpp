/*
 * Keeps integer preferences in one in-memory map backed by a JSON file. The accessors go through
 * values(), which loads the file on first use and again after reload() or a change of data
 * directory; changes are written back by save() straight away. The map and the folder it came from
 * are process-wide and have to be updated together.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDirectory.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace engine {
namespace {
std::optional<std::map<std::string, int>>& cache() {
    static std::optional<std::map<std::string, int>> c;
    return c;
}
// The folder the cache was read from: another data directory has its own store.
std::filesystem::path& cachedFrom() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

std::map<std::string, int>& Preferences::values() {
    auto& c = cache();
    std::filesystem::path where = DataDirectory::location();
    // Comparing with location() rather than path() keeps a cache hit from touching the disk.
    if (c && where == cachedFrom()) return *c;
    // The fresh empty map is in place before the file is read, so each early return below leaves a
    // valid, empty store. It also destroys the previous map, so references to that one end here.
    c.emplace();
    cachedFrom() = where;
    std::filesystem::path file = DataDirectory::path() / fileName();
    std::string text;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || !readWholeFile(file, text)) return *c;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so takes the warning path below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        Log::warning("[Preferences::load] '" + file.string() + "' is not a JSON object; starting with no preferences.");
        return *c;
    }
    for (auto& [key, value] : j.items())
        if (value.is_number_integer()) (*c)[key] = value.get<int>();
    return *c;
}

void Preferences::save() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : values()) j[key] = value;
    std::filesystem::path file = DataDirectory::path() / fileName();
    // An empty string means the write succeeded.
    std::string error = writeFileAtomically(file, j.dump());
    if (!error.empty()) Log::warning("[Preferences::save] Could not write '" + file.string() + "': " + error);
}

int Preferences::getInt(const std::string& key, int defaultValue) {
    auto& v = values();
    auto it = v.find(key);
    return it == v.end() ? defaultValue : it->second;
}

void Preferences::setInt(const std::string& key, int value) {
    values()[key] = value;
    save();
}

bool Preferences::hasKey(const std::string& key) { return values().count(key) != 0; }

void Preferences::deleteKey(const std::string& key) {
    // erase() returns 0 for an unknown key, and then the file is not rewritten.
    if (values().erase(key)) save();
}

void Preferences::deleteAll() {
    values().clear();
    save();
}

void Preferences::reload() { cache().reset(); }

}  // namespace engine
