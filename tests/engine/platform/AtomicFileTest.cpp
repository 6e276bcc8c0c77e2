// Whole-file replacement: the old bytes or the new ones, never a torn file or a stray temporary.
#include "engine/platform/AtomicFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFile : public ::testing::Test {
protected:
    AtomicFile() {
        std::string pattern = (fs::temp_directory_path() / "atomic-file-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~AtomicFile() override { fs::remove_all(dir); }

    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string read(const fs::path& p) {
        std::string bytes;
        EXPECT_TRUE(engine::readWholeFile(p, bytes)) << p;
        return bytes;
    }

    fs::path dir;
};

TEST_F(AtomicFile, WritesAndReplacesLeavingOnlyTheFile) {
    fs::path file = dir / "nested" / "deeper" / "save.json";
    const std::string binary("a\0b\nc", 5);
    EXPECT_EQ(engine::writeFileAtomically(file, binary), "");
    EXPECT_EQ(read(file), binary);
    EXPECT_EQ(engine::writeFileAtomically(file, "second"), "");
    EXPECT_EQ(engine::writeFileAtomically(file, ""), "");
    EXPECT_EQ(read(file), "");
    EXPECT_EQ(engine::writeFileAtomically(file, "third"), "");
    EXPECT_EQ(read(file), "third");
    EXPECT_THAT(entries(file.parent_path()), ::testing::ElementsAre("save.json"));
}

TEST_F(AtomicFile, AFolderThatIsAFileFailsWithAReasonAndTouchesNothing) {
    fs::path blocker = dir / "blocker";
    ASSERT_EQ(engine::writeFileAtomically(blocker, "keep me"), "");
    std::string reason = engine::writeFileAtomically(blocker / "save.json", "new");
    EXPECT_EQ(reason, "cannot create the folder '" + blocker.string() + "': '" + blocker.string() +
                          "' is a regular file, not a folder");
    reason = engine::writeFileAtomically(blocker / "savedata" / "save.json", "new");
    EXPECT_EQ(reason, "cannot create the folder '" + (blocker / "savedata").string() + "': '" + blocker.string() +
                          "' is a regular file, not a folder");
    EXPECT_EQ(read(blocker), "keep me");
    EXPECT_THAT(entries(dir), ::testing::ElementsAre("blocker"));
}

TEST_F(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    fs::path file = dir / "save.json";
    ASSERT_EQ(engine::writeFileAtomically(file, "old contents"), "");
    // Make the disk "full": writes past 16 bytes fail with EFBIG instead of raising SIGXFSZ.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason = engine::writeFileAtomically(file, std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_NE(reason, "");
    EXPECT_EQ(read(file), "old contents");
    EXPECT_THAT(entries(dir), ::testing::ElementsAre("save.json"));
}

TEST_F(AtomicFile, ReadingAMissingFileSaysSo) {
    std::string bytes = "untouched";
    EXPECT_FALSE(engine::readWholeFile(dir / "missing", bytes));
    EXPECT_EQ(bytes, "untouched");
}

// Anything but a regular file is refused before it is read: a FIFO would block the reader for ever and a
// device stream without end. Each answer comes at once (the alarm ends a reader that blocks).
TEST_F(AtomicFile, ReadsOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    struct Case { const char* name; std::string reason; };
    const std::vector<Case> cases = {
        {"fifo", "it is a FIFO (named pipe), not a regular file"},
        {"folder", "it is a directory, not a regular file"},
        {"zero", "it is a character device, not a regular file"},
    };
    ::alarm(10);
    for (const Case& c : cases) {
        std::string bytes = "untouched";
        engine::FileReadResult r = engine::readRegularFile(dir / c.name, bytes, 1 << 20);
        EXPECT_EQ(r.status, engine::FileReadStatus::NotRegular) << c.name;
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(bytes, "untouched");
        EXPECT_FALSE(engine::readWholeFile(dir / c.name, bytes)) << c.name;
    }
    ::alarm(0);
}

TEST_F(AtomicFile, AFileLongerThanTheBoundIsNotRead) {
    // 200 MB without using the disk: the file is sparse.
    const fs::path big = dir / "big";
    { std::ofstream(big).put('x'); }
    fs::resize_file(big, 200u << 20);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::string bytes = "untouched";
    engine::FileReadResult r = engine::readRegularFile(big, bytes, 1 << 20);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(r.status, engine::FileReadStatus::TooLarge);
    EXPECT_EQ(r.reason, "it holds 209715200 bytes, more than the limit of 1 MiB (1048576 bytes)");
    EXPECT_EQ(r.size, 209715200u);
    EXPECT_EQ(bytes, "untouched");
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);  // kilobytes: nothing of the file was held

    // Up to the bound it reads; one byte more it does not.
    const fs::path edge = dir / "edge";
    ASSERT_EQ(engine::writeFileAtomically(edge, std::string(1000, 'e')), "");
    EXPECT_TRUE(engine::readRegularFile(edge, bytes, 1000));
    EXPECT_EQ(bytes, std::string(1000, 'e'));
    EXPECT_EQ(engine::readRegularFile(edge, bytes, 999).status, engine::FileReadStatus::TooLarge);
    EXPECT_EQ(engine::readRegularFile(edge, bytes, 999).reason, "it holds 1000 bytes, more than the limit of 999 bytes");
}

TEST_F(AtomicFile, AFileThatIsThereButCannotBeReadSaysWhy) {
    // A loop of links bites even as root; a file without read permission only when not root.
    fs::create_symlink(dir / "b", dir / "a");
    fs::create_symlink(dir / "a", dir / "b");
    std::string bytes;
    engine::FileReadResult r = engine::readRegularFile(dir / "a", bytes, 1 << 20);
    EXPECT_EQ(r.status, engine::FileReadStatus::Failed);
    EXPECT_EQ(r.reason, "looking at it failed: Too many levels of symbolic links");

    EXPECT_EQ(engine::readRegularFile(dir / "missing", bytes).status, engine::FileReadStatus::Missing);
    EXPECT_EQ(engine::readRegularFile(dir / "missing" / "below", bytes).status, engine::FileReadStatus::Missing);
    ASSERT_EQ(engine::writeFileAtomically(dir / "plain", "x"), "");
    EXPECT_EQ(engine::readRegularFile(dir / "plain" / "below", bytes).status, engine::FileReadStatus::Missing);

    if (::geteuid() == 0) return;  // root reads it anyway
    ASSERT_EQ(engine::writeFileAtomically(dir / "secret", "progress"), "");
    fs::permissions(dir / "secret", fs::perms::none);
    r = engine::readRegularFile(dir / "secret", bytes, 1 << 20);
    EXPECT_EQ(r.status, engine::FileReadStatus::Failed);
    EXPECT_EQ(r.reason, "opening it failed: Permission denied");
}

// A writer killed mid-save leaves <name>.tmp-<pid>; the next save of that name removes it, and only
// temporaries of writers that are gone: a live process's, another name's and other suffixes stay.
TEST_F(AtomicFile, TheNextSaveRemovesTheTemporariesOfKilledWriters) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const fs::path file = dir / "save.json";
    const std::vector<std::string> left = {"save.json.tmp-" + dead, "save.json.tmp-1", "save.json.tmp-x1", "other.json.tmp-" + dead};
    for (const std::string& name : left) std::ofstream(dir / name) << "torn";
    ASSERT_EQ(engine::writeFileAtomically(file, "whole"), "");
    EXPECT_EQ(read(file), "whole");
    std::vector<std::string> expected = {"other.json.tmp-" + dead, "save.json", "save.json.tmp-1", "save.json.tmp-x1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir), expected);
}

}  // namespace
