// Whole-file replacement: the old bytes or the new ones, never a torn file or a stray temporary.
#include "engine/platform/AtomicFile.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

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
    EXPECT_THAT(reason, ::testing::HasSubstr("blocker"));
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

}  // namespace
