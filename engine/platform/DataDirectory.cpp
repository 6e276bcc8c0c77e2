/*
 * Chooses the folder for the game's persistent files: the override if one is set, otherwise a path
 * built from the environment. The override is shared by the whole process and stays until it is
 * cleared; the environment is read afresh whenever it is needed.
 */
#include "engine/platform/DataDirectory.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {
namespace {
std::optional<std::filesystem::path>& overridePath() {
    static std::optional<std::filesystem::path> p;
    return p;
}
}  // namespace

std::filesystem::path DataDirectory::defaultPath() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "borderline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/borderline";
    return std::filesystem::temp_directory_path() / "borderline";
}

std::filesystem::path DataDirectory::location() { return overridePath() ? *overridePath() : defaultPath(); }

std::filesystem::path DataDirectory::path() {
    std::filesystem::path p = location();
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    return p;
}

void DataDirectory::setOverride(const std::filesystem::path& dir) { overridePath() = dir; }
void DataDirectory::clearOverride() { overridePath().reset(); }

}  // namespace engine
