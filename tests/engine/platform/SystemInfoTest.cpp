// Device information: read from the machine's files, with the unique identifier only ever hashed.
#include "engine/platform/SystemInfo.h"

#include "engine/core/World.h"
#include "engine/platform/Sha1.h"

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

using engine::DeviceInfo;
using engine::GraphicsInfo;
using engine::SystemInfo;
using engine::SystemProbe;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

namespace {

// Serves a machine from memory: a path absent from the map reads as a missing file, so a test
// removes a source by erasing its entry. Host name, kernel and thread count are plain fields that
// a test can overwrite before the read.
class FakeProbe final : public SystemProbe {
public:
    std::map<std::string, std::string> files;
    std::string host = "devbox";
    Kernel kernelInfo{"Linux", "6.1.0-18-amd64", "x86_64"};
    int threads = 8;

    std::optional<std::string> readFile(const std::string& path) const override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    std::string hostName() const override { return host; }
    Kernel kernel() const override { return kernelInfo; }
    int hardwareThreads() const override { return threads; }
};

const char* kMachineId = "4f1c2d3e5a6b7c8d9e0f1a2b3c4d5e6f";

// Returns a new probe on each call, so a test may change its own copy. The file texts end in a
// newline as the real ones do, and the expected values do not, so the read has to strip it.
FakeProbe laptop() {
    FakeProbe p;
    p.files["/sys/class/dmi/id/product_name"] = "ThinkPad X1 Carbon Gen 9\n";
    p.files["/etc/machine-id"] = std::string(kMachineId) + "\n";
    p.files["/etc/os-release"] = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    // Lists two processors and a current speed of 2893 MHz on purpose: the expected 8 and 4700 can
    // then only have come from the thread count and the maximum-frequency file.
    p.files["/proc/cpuinfo"] =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\n"
        "cpu MHz\t\t: 2893.204\n\nprocessor\t: 1\nmodel name\t: 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz\n";
    p.files["/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"] = "4700000\n";
    p.files["/proc/meminfo"] = "MemTotal:       16314212 kB\nMemFree:         1234567 kB\n";
    return p;
}

}  // namespace

TEST(Sha1, MatchesTheStandardTestVectors) {
    EXPECT_EQ(engine::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(engine::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(engine::sha1Hex("The quick brown fox jumps over the lazy dog"), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    // A million bytes are exactly 15625 blocks of 64, so this vector covers many blocks and also
    // padding that needs a block to itself.
    EXPECT_EQ(engine::sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(SystemInfo, ReadsEveryFigureFromTheMachinesFiles) {
    DeviceInfo d = SystemInfo::read(laptop());
    EXPECT_EQ(d.deviceModel, "ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(d.deviceName, "devbox");
    EXPECT_EQ(d.operatingSystem, "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64");
    EXPECT_EQ(d.processorType, "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz");
    EXPECT_EQ(d.processorCount, 8);
    // The file gives kHz: 4700000 / 1000 = 4700.
    EXPECT_EQ(d.processorFrequency, 4700);  // the maximum, in MHz
    // 16314212 kB / 1024 is about 15931.8, and the fraction is cut off, not rounded.
    EXPECT_EQ(d.systemMemorySize, 15931);   // MB
    EXPECT_EQ(d.graphics.deviceType, "Null");
}

TEST(SystemInfo, TheUniqueIdentifierIsASaltedHashOfTheMachineIdNeverTheIdItself) {
    DeviceInfo d = SystemInfo::read(laptop());
    EXPECT_THAT(d.deviceUniqueIdentifier, MatchesRegex("[0-9a-f]{40}"));
    // The hashed text is the salt, a colon and the id without its trailing newline. Changing any
    // of these would give each machine a new identifier.
    EXPECT_EQ(d.deviceUniqueIdentifier, engine::sha1Hex(std::string(SystemInfo::IDENTIFIER_SALT) + ":" + kMachineId));
    EXPECT_NE(d.deviceUniqueIdentifier, engine::sha1Hex(kMachineId));  // the plain hash could be matched against the id
    EXPECT_THAT(d.deviceUniqueIdentifier, Not(HasSubstr(std::string(kMachineId).substr(0, 8))));
    EXPECT_EQ(SystemInfo::read(laptop()).deviceUniqueIdentifier, d.deviceUniqueIdentifier);  // stable

    // Each fallback source is hashed the same way; without any, the host name stands in.
    struct Case {
        const char* source;
        std::string raw;
    };
    // The host name gets a "host:" prefix before hashing, so its raw text differs in form from
    // that of the file sources.
    for (const Case& c : {Case{"/var/lib/dbus/machine-id", "dbus-id"}, Case{"/sys/class/dmi/id/product_uuid", "uuid-1"},
                          Case{nullptr, "host:devbox"}}) {
        FakeProbe p = laptop();
        // The first source would win over the others, so it has to go before a fallback is read.
        // The laptop has neither of the other two files, which leaves the null case with the host
        // name alone.
        p.files.erase("/etc/machine-id");
        if (c.source) p.files[c.source] = c.raw + "\n";
        EXPECT_EQ(SystemInfo::read(p).deviceUniqueIdentifier, SystemInfo::hashIdentifier(c.raw)) << c.raw;
    }
}

TEST(SystemInfo, FallsBackWhereAMachineLacksAFile) {
    FakeProbe p;  // no files at all
    // An empty host name and a thread count of 0 mean unknown, which sends the read to the files
    // under /proc for both.
    p.host = "";
    p.threads = 0;
    p.kernelInfo = {"Linux", "6.1.0", "aarch64"};
    p.files["/proc/sys/kernel/hostname"] = "phone-box\n";
    // Has no "model name" line, so "Hardware" names the processor. Three "processor" lines give
    // the count, and 1804.5 rounds up to 1805.
    p.files["/proc/cpuinfo"] = "processor\t: 0\nHardware\t: Qualcomm SM8250\ncpu MHz\t\t: 1804.5\nprocessor\t: 1\nprocessor\t: 2\n";
    DeviceInfo d = SystemInfo::read(p);
    EXPECT_EQ(d.deviceModel, "Linux PC");
    EXPECT_EQ(d.deviceName, "phone-box");
    EXPECT_EQ(d.operatingSystem, "Linux 6.1.0 aarch64");
    EXPECT_EQ(d.processorType, "Qualcomm SM8250");
    EXPECT_EQ(d.processorCount, 3);         // counted from cpuinfo
    EXPECT_EQ(d.processorFrequency, 1805);  // cpuinfo's current figure, rounded
    EXPECT_EQ(d.systemMemorySize, 0);

    FakeProbe bare;
    bare.files.clear();
    DeviceInfo b = SystemInfo::read(bare);
    // With no cpuinfo at all, the kernel's machine name is the last resort for the processor type.
    EXPECT_EQ(b.processorType, "x86_64");
    EXPECT_EQ(b.processorFrequency, 0);
}

TEST(SystemInfo, ThisMachineGivesUsableFigures) {
    engine::World world;
    const DeviceInfo& d = SystemInfo::device();
    // Real figures differ from machine to machine, so only presence, ranges and form are checked
    // here.
    EXPECT_FALSE(d.deviceModel.empty());
    EXPECT_FALSE(d.operatingSystem.empty());
    EXPECT_FALSE(d.processorType.empty());
    EXPECT_GE(d.processorCount, 1);
    EXPECT_GT(d.systemMemorySize, 0);
    EXPECT_THAT(d.deviceUniqueIdentifier, MatchesRegex("[0-9a-f]{40}"));
    std::ifstream id("/etc/machine-id");
    std::string raw;
    // The id file may be missing or unreadable, and the comparison is then skipped. Eight
    // characters are enough to make a chance match in the hash unlikely.
    if (id >> raw && raw.size() >= 8) {
        EXPECT_THAT(d.deviceUniqueIdentifier, Not(HasSubstr(raw.substr(0, 8))));
    }
    EXPECT_EQ(&SystemInfo::device(), &d);  // read once
}

TEST(SystemInfo, GraphicsAreReportedByTheBackendAndResetForEachRun) {
    {
        engine::World world;
        EXPECT_EQ(SystemInfo::device().graphics.deviceType, "Null");
        // The device information was already read above, yet the new graphics must show in it:
        // reading once does not freeze this part.
        SystemInfo::setGraphics(GraphicsInfo{"llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGLCore", 2048, 33, 16384});
        EXPECT_EQ(SystemInfo::device().graphics.deviceName, "llvmpipe (LLVM 15.0.6, 256 bits)");
        EXPECT_EQ(SystemInfo::device().graphics.maxTextureSize, 16384);
    }
    engine::World world;
    EXPECT_EQ(SystemInfo::device().graphics.deviceType, "Null");
    EXPECT_EQ(SystemInfo::device().graphics.shaderLevel, 0);
}
