/*
 * Replaces whole files through a temporary neighbour and a rename, and reads regular files within
 * a size bound. A write goes through fixed steps: make the folder, fill and flush the temporary,
 * close it, rename it, sweep old temporaries, flush the folder. The process id in the temporary's
 * name ties the steps together, since the sweep uses it to tell whether the writer still lives. A
 * read checks the file type by name and again on the open descriptor, and touches the caller's
 * string only on success. System call failures come back as text or a status with a reason.
 */
#include "engine/platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads errno, so call it straight after the failing call, before a close or unlink can change it.
std::string errnoText(const char* what, const fs::path& p) {
    return std::string(what) + " '" + p.string() + "': " + std::strerror(errno);
}

// Why the folder `dir` could not be made: the first thing on its way that is not a folder, when there is one.
std::string folderProblem(const fs::path& dir, const std::error_code& ec) {
    // Climbs from the wanted folder towards the root. For "/a/b/c" where "/a/b" is a file, stat
    // fails on the first path, and the second is then named as the obstacle.
    for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
        struct stat st{};
        if (::stat(p.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return "cannot create the folder '" + dir.string() + "': '" + p.string() + "' is " +
                       describeFileType(st.st_mode) + ", not a folder";
            // An existing folder ends the climb: everything above it must be a folder too, so the
            // cause lies elsewhere and the system's message is used.
            break;
        }
        // The root is its own parent, so without this the loop would not end if stat failed there
        // too. A relative path ends by becoming empty.
        if (p == p.parent_path()) break;
    }
    return "cannot create the folder '" + dir.string() + "': " + ec.message();
}

// Whether a process of that id may still be writing: anything but "no such process" counts as alive.
bool processAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH); }

// Removes `<name>.tmp-<pid>` files in the folder whose writer is gone (killed mid-save).
void removeStaleTemporaries(int dirFd, const std::string& name) {
    // closedir() also closes the descriptor given to fdopendir(). The scan therefore gets a
    // duplicate, leaving dirFd open for unlinkat() and for the caller's fsync. Failures here just
    // skip the sweep.
    int scanFd = ::dup(dirFd);
    if (scanFd < 0) return;
    DIR* dir = ::fdopendir(scanFd);
    if (!dir) {
        ::close(scanFd);
        return;
    }
    const std::string prefix = name + ".tmp-";
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view entryName(entry->d_name);
        if (entryName.size() <= prefix.size() || entryName.substr(0, prefix.size()) != prefix) continue;
        std::string_view digits = entryName.substr(prefix.size());
        pid_t pid = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The entry stays if any of these tests holds. The whole suffix must parse as a process
        // id, so "save.tmp-12x" or a number too large for pid_t is left alone, as is a file of
        // this process or of a living one.
        if (ec != std::errc() || end != digits.data() + digits.size() || pid == self || processAlive(pid)) continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Whole mebibytes get the short form as well: 1048576 gives "1 MiB (1048576 bytes)", while 1500000
// gives "1500000 bytes".
std::string sizeText(std::size_t bytes) {
    constexpr std::size_t mib = std::size_t{1} << 20;
    if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB (" + std::to_string(bytes) + " bytes)";
    return std::to_string(bytes) + " bytes";
}

FileReadResult failedWith(FileReadStatus status, std::string reason, std::uintmax_t size = 0) {
    return FileReadResult{status, std::move(reason), size};
}

}  // namespace

std::string describeFileType(unsigned mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string writeFileAtomically(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path dir = path.parent_path();
    // A bare file name has no parent path; nothing is created then, and "." is the folder flushed
    // at the end.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) return folderProblem(dir, ec);

    fs::path tmp = path;
    // Appending to the file name keeps the temporary in the target's folder, and so normally on
    // the same file system, which rename() needs.
    tmp += ".tmp-" + std::to_string(::getpid());
    // O_TRUNC empties a leftover from an earlier process that had the same id, and O_NOFOLLOW
    // makes the open fail if the temporary's name is a symbolic link.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return errnoText("cannot create", tmp);
    auto giveUp = [&](const char* what) {
        // The reason is built first because close() and unlink() may overwrite errno.
        std::string reason = errnoText(what, tmp);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return reason;
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write() may take fewer bytes than offered, so the pointer and the count advance by what it
    // took: 4096 of 10000 leaves 5904 for the next round. An interrupted call is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return giveUp("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the new
    // name on incomplete contents.
    if (::fsync(fd) != 0) return giveUp("cannot flush");
    int closed = ::close(fd);
    // Cleared even when close() failed, so that giveUp() doesn't close the number again; another
    // thread may already have been given it.
    fd = -1;
    if (closed != 0) return giveUp("cannot close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string reason = errnoText("cannot rename over", path);
        ::unlink(tmp.c_str());
        return reason;
    }
    // The rename lives in the folder: flush it too, or a power loss may forget the new name. The stale
    // temporaries go first, so that their removal is flushed with it.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is in place by now, so failing to open the folder doesn't turn the result into
    // an error.
    if (dfd >= 0) {
        removeStaleTemporaries(dfd, path.filename().string());
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

FileReadResult readRegularFile(const fs::path& path, std::string& bytes, std::size_t maxBytes) {
    // Look before opening: a device is never opened (opening some has effects), a FIFO never waited on.
    struct stat st{};
    // stat() follows symbolic links, so a link to a regular file is accepted and a dangling one
    // counts as missing.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return failedWith(FileReadStatus::Missing, "there is no such file");
        return failedWith(FileReadStatus::Failed, std::string("looking at it failed: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        return failedWith(FileReadStatus::NotRegular, "it is " + describeFileType(st.st_mode) + ", not a regular file");

    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return failedWith(FileReadStatus::Missing, "there is no such file");
        return failedWith(FileReadStatus::Failed, std::string("opening it failed: ") + std::strerror(errno));
    }
    // Closes the descriptor on every way out below, including an exception while the buffer grows.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // What was opened is what counts: the name may have been swapped since the look.
    if (::fstat(fd, &st) != 0) return failedWith(FileReadStatus::Failed, std::string("looking at it failed: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return failedWith(FileReadStatus::NotRegular, "it is " + describeFileType(st.st_mode) + ", not a regular file");
    const auto statSize = static_cast<std::uintmax_t>(st.st_size);
    if (statSize > maxBytes)
        return failedWith(FileReadStatus::TooLarge,
                          "it holds " + std::to_string(statSize) + " bytes, more than the limit of " + sizeText(maxBytes), statSize);

    // One byte past the bound tells a file that grew while it was read.
    const std::size_t cap = maxBytes < std::numeric_limits<std::size_t>::max() ? maxBytes + 1 : maxBytes;
    std::string data;
    // The spare byte lets an unchanged file finish without growing the buffer: a 10-byte file gets
    // 11 bytes, the first read may fill 10, and the next returns 0 for the end.
    data.resize(std::min<std::size_t>(cap, static_cast<std::size_t>(statSize) + 1));
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            if (data.size() >= cap) break;
            // Doubles from at least 4096 up to the cap, so a file that reports size 0 but has
            // contents goes from 1 byte to 4096, then 8192.
            data.resize(std::min<std::size_t>(cap, std::max<std::size_t>(data.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failedWith(FileReadStatus::Failed, std::string("reading it failed: ") + std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes)
        return failedWith(FileReadStatus::TooLarge, "it grew past the limit of " + sizeText(maxBytes) + " while it was read", got);
    // Cuts off the unused tail before the move; the caller's string is first touched after this.
    data.resize(got);
    bytes = std::move(data);
    return FileReadResult{FileReadStatus::Ok, {}, got};
}

bool readWholeFile(const fs::path& path, std::string& bytes) { return static_cast<bool>(readRegularFile(path, bytes)); }

}  // namespace engine
