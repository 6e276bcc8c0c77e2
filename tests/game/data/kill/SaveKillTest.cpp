// Saves that survive being killed. A child process (this program, run with --child) saves the progress
// record in a loop, alternating two records that differ in every field, and is killed with SIGKILL after a
// random delay spread over two save cycles, so kills land before the temporary file exists, inside the
// write, inside the flush (fsync) and around the rename. After every kill the save file must decode to
// one of the two records, whole, and the next save (the next child's first) must leave no temporary file
// of the killed one behind. Where each kill landed is read off what it left: a temporary file, and how much of it.
//
//   save_kill_test --kills=10000      # default 1000; prints one summary line
#include "framework/persistence/BaseDatabase.h"
#include "framework/persistence/RegisterPersistenceTypes.h"
#include "framework/persistence/SaveFileCodec.h"
#include "game/data/DataSO.h"
#include "game/data/Database.h"
#include "game/data/RegisterDataTypes.h"

#include "engine/content/FieldIndexer.h"
#include "engine/content/JsonSerializer.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::shared_ptr<Tovik::BaseScriptableObject>>;

long g_kills = 1000;

struct Progress {
    int landId, continent;
    std::int64_t firstLaunchTime, initialPlayTime;
    bool disableAds, disableHaptic, sound;
};
// Two records that differ in every field: a mix of the two decodes to neither.
constexpr Progress kA{1, 2, 1700000000001, 110, false, true, true};  // as long as kB
constexpr Progress kB{7, 4, 1800000000009, 99, true, false, false};

void set(DataSO& d, const Progress& p) {
    d.landId = p.landId;
    d.continent = p.continent;
    d.version = 100;
    d.firstLaunchTime = p.firstLaunchTime;
    d.initialPlayTime = p.initialPlayTime;
    d.disableAds = p.disableAds;
    d.disableHaptic = p.disableHaptic;
    d.sound = p.sound;
}

std::string textOf(const Progress& p) {
    DataSO d;
    set(d, p);
    return engine::content::JsonSerializer::toJsonText(d);
}

Database& makeStore(const std::shared_ptr<DataSO>& data) {
    engine::GameObject& holder = engine::GameObject::create("Database");
    holder.setActive(false);
    auto& store = holder.addComponent<Database>();
    engine::content::FieldIndexer(store).set<Records>("_saveData", Records{data});
    holder.setActive(true);
    return store;
}

void setUpTypes() {
    registerDataTypes();
    Tovik::registerPersistenceTypes();
}

// ---------------------------------------------------------------- the child

[[noreturn]] void runChild(const char* dataDir, int readyFd) {
    engine::Log::setConsoleEnabled(false);
    engine::World world;
    setUpTypes();
    engine::DataDirectory::setOverride(dataDir);
    auto data = std::make_shared<DataSO>();
    data->version = 100;
    Database& store = makeStore(data);
    // Start with the record that is not on disk, so that every save changes the file.
    bool nextA = data->landId != kA.landId;
    for (long n = 0;; ++n) {
        set(*data, nextA ? kA : kB);
        nextA = !nextA;
        store.saveGame();
        if (n == 0) {
            char ready = 'r';
            if (::write(readyFd, &ready, 1) != 1) std::_Exit(3);
            ::close(readyFd);
        }
    }
}

// ---------------------------------------------------------------- the test

struct Landing {
    long beforeTemporary = 0;  // no temporary file: outside open..rename (encoding, between saves, after the rename)
    long emptyTemporary = 0;   // created, nothing written yet
    long midWrite = 0;         // part of the bytes written
    long wholeTemporary = 0;   // all written: in the flush (fsync) or before the rename took effect
};

void sleepMicroseconds(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (::nanosleep(&t, &t) != 0) {}
}

double medianSaveMicroseconds(Database& store, DataSO& data) {
    std::vector<double> us;
    for (int i = 0; i < 21; ++i) {
        set(data, i % 2 ? kA : kB);
        auto start = std::chrono::steady_clock::now();
        store.saveGame();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

TEST(SaveKill, EveryKillLeavesTheOldOrTheNewRecordAndTheNextSaveNoTemporary) {
    engine::World world;
    setUpTypes();
    std::string pattern = (fs::temp_directory_path() / "borderline-kill-XXXXXX").string();
    const fs::path dataDir = ::mkdtemp(pattern.data());
    engine::DataDirectory::setOverride(dataDir);
    auto data = std::make_shared<DataSO>();
    data->version = 100;
    Database& store = makeStore(data);
    ASSERT_EQ(store.startupError(), "");

    const fs::path saveFile = Tovik::BaseDatabase::saveFilePath(*data, 0);
    const std::string textA = textOf(kA), textB = textOf(kB);
    const std::size_t fileSize = Tovik::SaveFileCodec::encode(textA).size();
    ASSERT_EQ(Tovik::SaveFileCodec::encode(textB).size(), fileSize);
    const double saveUs = medianSaveMicroseconds(store, *data);
    // Kills spread over about two save cycles after the child's first save.
    const long maxDelayUs = std::max(200L, static_cast<long>(2 * saveUs));

    std::mt19937 random(20261225);
    std::uniform_int_distribution<long> delay(0, maxDelayUs);
    Landing landed;
    std::map<std::string, long> found;
    std::vector<std::string> failures;
    auto failure = [&](long kill, const std::string& what) {
        if (failures.size() < 20) failures.push_back("kill " + std::to_string(kill) + ": " + what);
        else if (failures.size() == 20) failures.push_back("...");
    };
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    std::string previousTemporary;
    for (long kill = 0; kill < g_kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            const char* args[] = {"save_kill_test", "--child", dataDir.c_str(), fd.c_str(), nullptr};
            ::execv("/proc/self/exe", const_cast<char* const*>(args));
            std::_Exit(127);
        }
        ::close(ready[1]);
        pollfd waitReady{ready[0], POLLIN, 0};
        char byte = 0;
        if (::poll(&waitReady, 1, 20000) != 1 || ::read(ready[0], &byte, 1) != 1) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            FAIL() << "the child did not save within 20 s (kill " << kill << ")";
        }
        ::close(ready[0]);
        // The child's first save was the next successful save after the last kill: what that kill left is gone.
        if (!previousTemporary.empty() && fs::exists(saveFile.parent_path() / previousTemporary))
            failure(kill, "the next save left '" + previousTemporary + "' behind");
        sleepMicroseconds(delay(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) failure(kill, "the child ended on its own");

        // What the kill left: the save file and, when it landed inside a save, that save's temporary file.
        const std::string temporary = saveFile.filename().string() + ".tmp-" + std::to_string(child);
        bool sawTemporary = false;
        for (const auto& entry : fs::directory_iterator(saveFile.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name == saveFile.filename().string()) continue;
            if (name != temporary) {
                failure(kill, "an unexpected file '" + name + "'");
                continue;
            }
            sawTemporary = true;
            const auto size = fs::file_size(entry.path());
            if (size == 0) ++landed.emptyTemporary;
            else if (size < fileSize) ++landed.midWrite;
            else ++landed.wholeTemporary;
        }
        if (!sawTemporary) ++landed.beforeTemporary;

        const Tovik::BaseDatabase::SaveFileRead file = Tovik::BaseDatabase::readSaveFile(saveFile);
        if (file.status != Tovik::BaseDatabase::SaveFileRead::Status::Read) {
            failure(kill, "the save file does not decode: " + file.reason);
        } else if (file.payload != textA && file.payload != textB) {
            failure(kill, "the save file holds neither record: " + file.payload);
        } else {
            ++found[file.payload == textA ? "A" : "B"];
        }
        previousTemporary = temporary;
        ++done;
    }
    store.saveGame();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(saveFile.parent_path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{saveFile.filename().string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("save_kill kills=%ld seconds=%.1f save_us=%.0f max_delay_us=%ld before_temporary=%ld empty_temporary=%ld "
                "mid_write=%ld whole_temporary=%ld found_a=%ld found_b=%ld failures=%zu\n",
                done, seconds, saveUs, maxDelayUs, landed.beforeTemporary, landed.emptyTemporary, landed.midWrite,
                landed.wholeTemporary, found["A"], found["B"], failures.size());
    for (const std::string& f : failures) ADD_FAILURE() << f;
    engine::DataDirectory::clearOverride();
    fs::remove_all(dataDir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) runChild(argv[2], std::atoi(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--kills=", 8) == 0) g_kills = std::strtol(argv[i] + 8, nullptr, 10);
    engine::Log::setConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
