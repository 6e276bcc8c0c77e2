#pragma once
// Whole-file replacement that survives a crash or a kill: the old bytes or the new ones, never a torn
// file; and a reader that reads only regular files, up to a bound, without ever blocking.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to `<path>.tmp-<pid>` beside `path`, flushes it to disk (fsync), renames it over `path`,
// removes the temporary files a killed writer left beside `path` (`<name>.tmp-<pid>` of a process that is
// no longer alive) and flushes the folder (fsync), so the new name survives a power loss too.
// Returns an empty string on success, else the reason it failed; on failure `path` is untouched and no
// temporary file of this call is left behind.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// What readRegularFile found.
enum class FileReadStatus {
    Ok,          // `bytes` holds the whole file
    Missing,     // nothing of that name (or a folder on the way is missing or is a file)
    NotRegular,  // a folder, a FIFO, a device or a socket: never opened for reading
    TooLarge,    // a regular file longer than the bound: not read
    Failed,      // it is there but could not be opened or read (no permission, an I/O error)
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Ok;
    // Empty when Ok; else why, without the path: "it is a directory, not a regular file",
    // "opening it failed: Permission denied", "it holds 5000000 bytes, more than the limit of 1 MiB (1048576 bytes)".
    std::string reason;
    std::uintmax_t size = 0;  // bytes in the file when known (Ok, TooLarge)
    explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// Reads a whole regular file of at most `maxBytes` bytes into `bytes` (left as it was unless Ok).
// Opens with O_NONBLOCK and checks the opened descriptor, so a FIFO or a device in its place neither
// blocks nor streams without end; a file that grows past the bound while it is read is TooLarge.
FileReadResult readRegularFile(const std::filesystem::path& path, std::string& bytes,
                               std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// readRegularFile without a bound; false when it is not Ok.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

// "a directory", "a FIFO (named pipe)", ... for st_mode's file type; "a regular file" for one.
std::string describeFileType(unsigned mode);

}  // namespace engine
