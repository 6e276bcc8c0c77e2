// The store against saves and places it did not write itself: deep, huge or odd texts, files that are not
// files, files it may not read, a full disk, a read-only or missing data folder, a wrong record type.
#include "tests/game/data/DatabaseTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace persist_test {
namespace {

using engine::LogLevel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

const std::string kSaved = R"({"landId":3,"continent":1,"version":100})";

class DatabaseHardeningTest : public StoreTest {
protected:
    // A mount outlives the test that made it, and this body runs before the base class's
    // destructor, so the tmpfs is off the folder before StoreTest's own members go. MNT_DETACH
    // takes it off even while a file on it is open, where a plain unmount would fail as busy.
    ~DatabaseHardeningTest() override {
        if (mounted) ::umount2(dataDir.c_str(), MNT_DETACH);
    }

    // Gives the warnings first and then the errors, which need not be the order in which they were
    // logged. An empty result means neither level was logged since the last clear; informational
    // lines do not count.
    std::vector<std::string> problems() const {
        std::vector<std::string> out = linesAt(LogLevel::Warning);
        for (const std::string& e : linesAt(LogLevel::Error)) out.push_back(e);
        return out;
    }
    // Gives the last error. With no error, back() on the empty list would be undefined, and the
    // "(none)" text makes the failing comparison readable.
    std::string errorLine() const {
        std::vector<std::string> errors = linesAt(LogLevel::Error);
        return errors.empty() ? "(none)" : errors.back();
    }
    // A small tmpfs over the data folder, where the kernel lets this process mount one.
    bool mountTmpfs(const char* options) {
        // The mount hides whatever the folder held, so the tests mount before they create the
        // store. errno is copied at once because a later call may overwrite it. After a failure
        // the flag stays false, and the destructor then unmounts nothing.
        if (::mount("tmpfs", dataDir.c_str(), "tmpfs", 0, options) != 0) {
            mountError = std::strerror(errno);
            return false;
        }
        mounted = true;
        return true;
    }

    bool mounted = false;
    std::string mountError;
};

double secondsOf(const std::function<void()>& action) {
    auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------- what a file holds

TEST_F(DatabaseHardeningTest, ASaveNestedAHundredThousandLevelsDeepIsRefusedNotACrash) {
    // The brackets balance, so depth is the only thing wrong with the text: 100,000 arrays inside
    // the object against a limit of 64 levels. The continent member behind them shows whether a
    // value after the deep part was applied.
    const std::string deep = R"({"landId":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"continent":5})";
    writeSave("DataSO_0.sdata", deep);
    data->landId = 1;

    Database& store = makeStore({data});

    EXPECT_THAT(errorLine(), StartsWith("[BaseDatabase::loadGame] The save file '" + file("DataSO_0.sdata").string() +
                                        "' cannot be decoded: [SaveFileCodec::decode] the text is not one JSON object (it "
                                        "nests deeper than 64 levels)"));
    EXPECT_EQ(data->landId, 1);
    EXPECT_EQ(data->continent, 0);
    // The load only refuses the file. This first save sets it aside under .corrupt and writes the
    // record's current values, so the new file starts with landId 1.
    store.saveGame();
    EXPECT_EQ(payloadOf("DataSO_0.sdata.corrupt"), deep);
    EXPECT_THAT(payloadOf("DataSO_0.sdata"), StartsWith(R"({"landId":1,)"));
}

TEST_F(DatabaseHardeningTest, LoadingIsLinearInTheNumberOfMembers) {
    // 100,000 distinct members (no field names them) before the one that does: 17 s when it was quadratic.
    const std::string digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string payload = "{";
    for (std::size_t i = 0; i < 100000; ++i) {
        payload += '"';
        // Writes i in base 62, lowest digit first: 0 gives aaa, 1 gives baa, 62 gives aba. Three
        // digits make 62 * 62 * 62 = 238,328 names, enough to keep 100,000 distinct, and a field
        // such as landId is too long to match one.
        for (std::size_t n = i, k = 0; k < 3; ++k, n /= digits.size()) payload += digits[n % digits.size()];
        payload += "\":0,";
    }
    payload += R"("landId":5,"version":100})";
    // Each filler member takes 8 bytes, about 800 KB together. A text over the limit would be
    // refused for its size, and the time below would say nothing about parsing.
    ASSERT_LT(payload.size(), Tovik::BaseDatabase::kMaxSaveFileBytes);
    writeSave("DataSO_0.sdata", payload);

    double seconds = secondsOf([&] { makeStore({data}); });

    EXPECT_THAT(problems(), ElementsAre());
    EXPECT_EQ(data->landId, 5);
    EXPECT_LT(seconds, 5.0);  // milliseconds in a release build, about a second under ASan; quadratic was 17 s+
}

TEST_F(DatabaseHardeningTest, ARecordThatDoesNotFitIsNotAppliedInPart) {
    // landId and sound stand before the member that does not fit, so a loader that stored each
    // member as it read it would leave 2 and false behind. The record must keep 7 and true.
    writeSave("DataSO_0.sdata", R"({"landId":2,"sound":false,"continent":"1"})");
    data->landId = 7;

    makeStore({data});

    EXPECT_THAT(errorLine(), HasSubstr("does not fit its record: [JsonSerializer::applyJsonText] DataSO field 'continent': "
                                       "expects an integer, got \"1\""));
    EXPECT_EQ(data->landId, 7);  // before the bad member, and still not applied
    EXPECT_TRUE(data->sound);
}

TEST_F(DatabaseHardeningTest, AByteOrderMarkOrANulByteMakesTheFileUndecodable) {
    // Both texts hold a complete, valid object. The NUL is added as a char to a std::string,
    // because a plain literal converted to a string would end there. A reader that stops at the
    // NUL would accept the object and miss what follows it.
    struct Case { const char* name; std::string payload; const char* reason; };
    const std::vector<Case> cases = {
        {"mark", "\xEF\xBB\xBF" R"({"landId":2,"version":100})", "the text starts with a UTF-8 byte-order mark"},
        {"nul", std::string(R"({"landId":2,"version":100})") + '\0' + "garbage", "the text holds a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave("DataSO_0.sdata", c.payload);
        data->landId = 0;
        log.clear();
        Database& store = makeStore({data});
        EXPECT_THAT(errorLine(), HasSubstr(c.reason));
        EXPECT_EQ(data->landId, 0);
        engine::destroyImmediate(store.gameObject());
    }
}

// ---------------------------------------------------------------- what stands where the file should be

TEST_F(DatabaseHardeningTest, AFifoADeviceOrAFolderIsNotReadAndNotReplaced) {
    // make puts the obstacle at the save file's path; what is the wording that the load's error
    // and the later save's warning must both carry. An ASSERT_EQ that fails inside make leaves
    // only that function, though the failure is still recorded.
    struct Case { const char* name; std::function<void(const fs::path&)> make; const char* what; };
    const std::vector<Case> cases = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO (named pipe), not a regular file"},
        {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "it is a character device, not a regular file"},
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "it is a directory, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the last case's obstacle. remove_all deletes a symbolic link and not its
        // target, so /dev/zero itself is left alone.
        fs::remove_all(dataDir / "savedata");
        fs::create_directories(dataDir / "savedata");
        c.make(file("DataSO_0.sdata"));
        writeSave("ConfigSO_1.sdata", R"({"aiFactor":4})");
        data->landId = 6;
        log.clear();

        ::alarm(20);  // a reader that blocks on the FIFO ends the test here
        // Opening a FIFO for reading normally waits for a writer, and none comes here; /dev/zero
        // can be read without end. The store has to learn what kind of file it is without a
        // blocking open or an endless read, or the alarm's default action ends the process.
        Database& store = makeStore({data, config});
        ::alarm(0);

        const std::string path = file("DataSO_0.sdata").string();
        EXPECT_THAT(errorLine(), StartsWith("[BaseDatabase::loadGame] The save file '" + path + "' could not be read: " + c.what +
                                            ". DataSO keeps its current values, and no save replaces the file while it is there"));
        EXPECT_EQ(data->landId, 6);
        EXPECT_EQ(config->aiFactor, 4.0f);  // the other record still loads

        log.clear();
        config->aiFactor = 5.0f;
        store.saveGame();
        std::vector<std::string> warnings = linesAt(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], StartsWith("[BaseDatabase::saveGame] The save file '" + path +
                                            "' is not replaced: it could not be read at the load (" + c.what + ")"));
        EXPECT_EQ(payloadOf("ConfigSO_1.sdata"), R"({"aiFactor":5.0})");  // the rest go on
        EXPECT_EQ(fs::symlink_status(file("DataSO_0.sdata")).type() == fs::file_type::regular, false);

        // Moved away, the record saves again.
        fs::remove_all(file("DataSO_0.sdata"));
        log.clear();
        // The same store writes the record again without a new load, so the block lasts only while
        // the obstacle is there. landId 6 is the value the record kept through the failed load.
        store.saveGame();
        EXPECT_THAT(problems(), ElementsAre());
        EXPECT_THAT(payloadOf("DataSO_0.sdata"), StartsWith(R"({"landId":6,)"));
        engine::destroyImmediate(store.gameObject());
    }
}

TEST_F(DatabaseHardeningTest, ASaveOfTwoHundredMegabytesIsNotReadAndIsKeptAside) {
    fs::create_directories(dataDir / "savedata");
    { std::ofstream(file("DataSO_0.sdata")).put('x'); }
    fs::resize_file(file("DataSO_0.sdata"), 200u << 20);  // sparse: no disk used
    rusage before{};
    getrusage(RUSAGE_SELF, &before);

    Database& store = makeStore({data});

    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is the highest memory use so far and does not fall, so the difference is how far
    // the creation raised that peak. The bound is 32 MiB, well below the 200 MiB that holding the
    // whole file would take.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024);  // kilobytes: it was peaking at 1 GB
    EXPECT_THAT(errorLine(), StartsWith("[BaseDatabase::loadGame] The save file '" + file("DataSO_0.sdata").string() +
                                        "' cannot be decoded: it holds 209715200 bytes, more than the limit of 1 MiB "
                                        "(1048576 bytes), which no save comes near."));
    store.saveGame();
    EXPECT_EQ(fs::file_size(file("DataSO_0.sdata.corrupt")), 200u << 20);
    EXPECT_THAT(payloadOf("DataSO_0.sdata"), StartsWith(R"({"landId":0,)"));
}

// A save that is there but cannot be read may hold progress: no save replaces it. A loop of links cannot
// be read even by root; a file without read permission only bites when not root.
TEST_F(DatabaseHardeningTest, AFileThatCannotBeReadIsNeverReplaced) {
    struct Case { const char* name; std::function<void(const fs::path&)> make; const char* reason; bool asRootToo; };
    const std::vector<Case> cases = {
        {"link loop",
         [this](const fs::path& p) {
             // Each link names the other, so the path leads nowhere for any user. create_symlink
             // takes the target first and does not need it to exist, which is why this link can be
             // made before its partner.
             fs::create_symlink(file("loop"), p);
             fs::create_symlink(p, file("loop"));
         },
         "looking at it failed: Too many levels of symbolic links", true},
        {"no permission",
         [](const fs::path& p) {
             ASSERT_EQ(engine::writeFileAtomically(p, Tovik::SaveFileCodec::encode(kSaved)), "");
             fs::permissions(p, fs::perms::none);
         },
         "opening it failed: Permission denied", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRootToo && ::geteuid() == 0) continue;  // root reads it anyway
        fs::remove_all(dataDir / "savedata");
        fs::create_directories(dataDir / "savedata");
        c.make(file("DataSO_0.sdata"));
        writeSave("ConfigSO_1.sdata", R"({"aiFactor":4})");
        log.clear();

        Database& store = makeStore({data, config});
        EXPECT_THAT(errorLine(), HasSubstr("could not be read: " + std::string(c.reason)));
        // Saves twice because the refusal must hold, and be logged, at both saves. An undecodable
        // file is different: it is set aside once and then replaced.
        store.saveGame();
        store.saveGame();
        EXPECT_EQ(log.count(LogLevel::Warning, "[BaseDatabase::saveGame] The save file '" + file("DataSO_0.sdata").string() +
                                                   "' is not replaced: it could not be read at the load (" + c.reason +
                                                   "), and a save over it could destroy progress. Make it readable and start "
                                                   "the game again, or move it away to save afresh."),
                  2);
        EXPECT_EQ(payloadOf("ConfigSO_1.sdata"), R"({"aiFactor":4.0})");
        if (std::string(c.name) == "no permission") {
            fs::permissions(file("DataSO_0.sdata"), fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(payloadOf("DataSO_0.sdata"), kSaved);  // the progress is still there
        } else {
            EXPECT_TRUE(fs::is_symlink(file("DataSO_0.sdata")));
        }
        engine::destroyImmediate(store.gameObject());
    }
}

TEST_F(DatabaseHardeningTest, AKeptAsideFileHoldsOneGeneration) {
    writeBytes("DataSO_0.sdata", "first garbage");
    Database& first = makeStore({data});
    first.saveGame();
    EXPECT_EQ(bytesOf("DataSO_0.sdata.corrupt"), "first garbage");
    engine::destroyImmediate(first.gameObject());

    // The first store's save left a good file here, so new garbage is written over it to give the
    // second store something to set aside. That save replaces the earlier .corrupt file, and the
    // first garbage is then gone.
    writeBytes("DataSO_0.sdata", "second garbage");
    Database& second = makeStore({data});
    second.saveGame();
    EXPECT_EQ(bytesOf("DataSO_0.sdata.corrupt"), "second garbage");
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata", "DataSO_0.sdata.corrupt"));
}

TEST_F(DatabaseHardeningTest, TheNextSaveRemovesWhatAKilledSaveLeftBehind) {
    // The child exists only to yield a process id that has ended. _exit skips the exit handlers
    // and buffers copied from the parent. Until waitpid collects the child, its id would still
    // count as an existing process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    Database& store = makeStore({data});
    // A temporary file's name ends in the id of the process that wrote it, here a dead one. It is
    // added after the store's creation because a first launch saves too and could have removed it
    // already.
    std::ofstream(file("DataSO_0.sdata.tmp-" + std::to_string(child))) << "torn";
    ASSERT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata", "DataSO_0.sdata.tmp-" + std::to_string(child)));

    store.saveGame();

    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata"));
}

// ---------------------------------------------------------------- the setup

TEST_F(DatabaseHardeningTest, AWrongRecordTypeWhereTheProgressRecordMustBeIsAStartupError) {
    Database& store = makeStore({config, data});

    const std::string error =
        "[BaseDatabase::awake] _saveData[0] holds a ConfigSO, but the store needs a DataSO there; put the DataSO asset at "
        "index 0 of the store's _saveData. Nothing is loaded or saved.";
    EXPECT_THAT(linesAt(LogLevel::Error), ElementsAre(error));
    EXPECT_EQ(store.startupError(), error);
    EXPECT_THAT(saveFiles(), ElementsAre());

    log.clear();
    store.saveGame();
    EXPECT_THAT(linesAt(LogLevel::Error), ElementsAre("[BaseDatabase::saveGame] Nothing is saved: the store did not start. " + error));
    EXPECT_THAT(saveFiles(), ElementsAre());

    // The error belongs to one store: an empty list gets its own wording, and a store with a
    // correct list, created while the two others still exist, has none.
    Database& empty = makeStore({});
    EXPECT_EQ(empty.startupError(),
              "[BaseDatabase::awake] _saveData[0] is missing: the store's list has 0 entries, and the store needs a DataSO "
              "there; put the DataSO asset at index 0 of the store's _saveData. Nothing is loaded or saved.");
    Database& good = makeStore({data, config});
    EXPECT_EQ(good.startupError(), "");
}

// ---------------------------------------------------------------- the disk and the folder

TEST_F(DatabaseHardeningTest, AFullDiskKeepsTheOldSaveAndTheGameRunsOn) {
    if (!mountTmpfs("size=64k"))
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << mountError << "); the full disk needs root or CAP_SYS_ADMIN";
    Database& store = makeStore({data});
    const std::string before = bytesOf("DataSO_0.sdata");
    {
        // Fill the disk to the last byte.
        int fd = ::open((dataDir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'f');
        // Whole blocks go in until a write fails, then single bytes fill whatever space was too
        // small for a block.
        while (::write(fd, block.data(), block.size()) > 0) {}
        while (::write(fd, "f", 1) > 0) {}
        // Read before close, which may change errno. The loops must have ended because the disk
        // was full and not for another reason.
        ASSERT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    data->landId = 9;
    log.clear();

    EXPECT_NO_THROW(store.saveGame());

    const std::string path = file("DataSO_0.sdata").string();
    EXPECT_THAT(problems(), ElementsAre(StartsWith("[BaseDatabase::saveGame] The save file '" + path + "' could not be written: ")));
    EXPECT_THAT(problems().at(0), HasSubstr("No space left on device"));
    EXPECT_EQ(bytesOf("DataSO_0.sdata"), before);
    // The filler lies in the data folder and not in savedata, so it is not listed. What this rules
    // out is a temporary file left by the failed save.
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata"));
}

TEST_F(DatabaseHardeningTest, AReadOnlyDataFolderKeepsTheOldSaveAndTheGameRunsOn) {
    // Root writes through permissions, so as root the folder is a tmpfs mounted read-only; else its mode.
    const bool root = ::geteuid() == 0;
    if (root && !mountTmpfs("size=1m"))
        GTEST_SKIP() << "running as root, where permissions do not bite, and cannot mount a tmpfs to make read-only ("
                     << mountError << ")";
    Database& store = makeStore({data});
    const std::string before = bytesOf("DataSO_0.sdata");
    if (root) {
        // A remount changes the flags of the existing mount and keeps its files, so the save made
        // just before stays readable and no source or type is needed.
        ASSERT_EQ(::mount(nullptr, dataDir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    } else {
        // The folder can still be listed and entered, but no entry can be added, and a save has to
        // create its temporary file there.
        fs::permissions(dataDir / "savedata", fs::perms::owner_read | fs::perms::owner_exec);
    }
    data->landId = 9;
    log.clear();

    EXPECT_NO_THROW(store.saveGame());

    // Given back before the checks, since removing files from the folder later needs write
    // permission on it.
    if (!root) fs::permissions(dataDir / "savedata", fs::perms::owner_all);
    const std::string path = file("DataSO_0.sdata").string();
    // The failure comes while creating the temporary file, named after the save plus this
    // process's id, so the old save has not been touched at that point.
    EXPECT_THAT(problems(), ElementsAre("[BaseDatabase::saveGame] The save file '" + path + "' could not be written: cannot create '" +
                                        path + ".tmp-" + std::to_string(::getpid()) + "': " +
                                        (root ? "Read-only file system" : "Permission denied")));
    EXPECT_EQ(bytesOf("DataSO_0.sdata"), before);
    EXPECT_THAT(saveFiles(), ElementsAre("DataSO_0.sdata"));
}

TEST_F(DatabaseHardeningTest, ADataFolderThatIsAFileIsNamedAndNothingIsTouched) {
    Database& first = makeStore({data});  // an old save in the real folder
    const std::string before = bytesOf("DataSO_0.sdata");
    engine::destroyImmediate(first.gameObject());
    const fs::path blocker = dataDir / "not-a-folder";
    std::ofstream(blocker) << "a file";
    // From here the store's folder is the blocker, while file() and bytesOf() still look in
    // dataDir. That is why the expected path is put together by hand and why the old save can be
    // compared at the end.
    engine::DataDirectory::setOverride(blocker);
    log.clear();

    Database& store = makeStore({data});
    EXPECT_NO_THROW(store.saveGame());

    const std::string path = (blocker / "savedata" / "DataSO_0.sdata").string();
    const std::string line = "[BaseDatabase::saveGame] The save file '" + path + "' could not be written: cannot create the folder '" +
                             (blocker / "savedata").string() + "': '" + blocker.string() + "' is a regular file, not a folder";
    EXPECT_THAT(problems(), ElementsAre(line, line));  // the first launch's save, then this one
    std::string kept;
    ASSERT_TRUE(engine::readWholeFile(blocker, kept));
    EXPECT_EQ(kept, "a file");
    EXPECT_EQ(bytesOf("DataSO_0.sdata"), before);
}

}  // namespace
}  // namespace persist_test
