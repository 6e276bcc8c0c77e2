#pragma once
// The persistent data directory: $XDG_DATA_HOME/borderline, else ~/.local/share/borderline.
// The apps' --data-dir and the tests set it explicitly.
#include <filesystem>

namespace engine {

class DataDirectory {
public:
    static std::filesystem::path path();          // created on first use
    static std::filesystem::path location();      // where path() points, without touching the disk
    static void setOverride(const std::filesystem::path& dir);
    static void clearOverride();
    static std::filesystem::path defaultPath();   // what the environment gives, without the override
};

}  // namespace engine
