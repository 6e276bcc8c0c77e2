#pragma once
// Whole-file replacement that survives a crash: the old bytes or the new ones, never a torn file.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes to a temporary file beside `path`, flushes it to disk, renames it over `path` and flushes the
// directory. Returns an empty string on success, else the reason it failed (the old file is untouched).
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace engine
