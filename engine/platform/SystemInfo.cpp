/*
 * Builds a description of the device from system files and kernel calls, with fallbacks for facts
 * that are missing. read() takes them through a SystemProbe, so the same parsing serves the real
 * machine and a fake one. The real reading is made once per process; each run then works on its
 * own copy, in which setGraphics() replaces the graphics part. device() returns the run's copy, or
 * the shared reading when there is no run.
 */
#include "engine/platform/SystemInfo.h"

#include "engine/core/RunState.h"
#include "engine/platform/Sha1.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {

namespace {

std::string trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The value of the first "key : value" line whose key is `key` (cpuinfo style) or "key=value" (os-release).
std::optional<std::string> lookup(const std::string& text, std::string_view key, char separator) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Splitting at the first separator leaves later ones in the value. The key must match in
        // full after trimming, so "model" does not match "model name".
        auto at = line.find(separator);
        if (at == std::string::npos || trim(std::string_view(line).substr(0, at)) != key) continue;
        std::string value = trim(std::string_view(line).substr(at + 1));
        // os-release may quote its values: "Debian GNU/Linux 12 (bookworm)" comes back without the
        // quotes.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

std::optional<long long> number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        // stoll skips leading blanks and stops at the first character that is not a digit, so
        // "16384256 kB" gives 16384256. Text without a leading number, or one out of range, throws
        // and becomes nullopt.
        return std::stoll(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string firstNonEmpty(const SystemProbe& probe, std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        if (auto text = probe.readFile(path)) {
            std::string value = trim(*text);
            // A file that exists but holds only blanks counts as missing, and the next path is
            // tried.
            if (!value.empty()) return value;
        }
    return {};
}

// The machine does not change while the process runs: read it once.
const DeviceInfo& machine() {
    static const DeviceInfo info = SystemInfo::read(MachineProbe());
    return info;
}

// Each run starts from the machine's reading; the graphics are what this run's backend reported.
struct RunDevice {
    DeviceInfo info = machine();
};

}  // namespace

// ---------------------------------------------------------------- this machine

std::optional<std::string> MachineProbe::readFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MachineProbe::hostName() const {
    char name[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends the string even when
    // the name is cut short.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

SystemProbe::Kernel MachineProbe::kernel() const {
    utsname u{};
    if (uname(&u) != 0) return {"Linux", "", ""};
    return {u.sysname, u.release, u.machine};
}

int MachineProbe::hardwareThreads() const { return static_cast<int>(std::thread::hardware_concurrency()); }

// ---------------------------------------------------------------- reading

std::string SystemInfo::hashIdentifier(std::string_view rawId) {
    // The same raw id gives the same hash each time; changing the salt or the ":" would give
    // existing devices new identifiers.
    return sha1Hex(std::string(IDENTIFIER_SALT) + ":" + std::string(rawId));
}

DeviceInfo SystemInfo::read(const SystemProbe& probe) {
    DeviceInfo d;
    d.deviceModel = firstNonEmpty(probe, {"/sys/class/dmi/id/product_name"});
    if (d.deviceModel.empty()) d.deviceModel = "Linux PC";
    d.deviceName = trim(probe.hostName());
    if (d.deviceName.empty()) d.deviceName = firstNonEmpty(probe, {"/proc/sys/kernel/hostname"});

    // The machine id is stable across boots and unique per installation; only its salted hash leaves here.
    std::string rawId = firstNonEmpty(probe, {"/etc/machine-id", "/var/lib/dbus/machine-id", "/sys/class/dmi/id/product_uuid"});
    // Without a machine id the identifier rests on the host name, so renaming the host changes it.
    // deviceName must therefore be filled in before this step.
    if (rawId.empty()) rawId = "host:" + d.deviceName;
    d.deviceUniqueIdentifier = hashIdentifier(rawId);

    SystemProbe::Kernel k = probe.kernel();
    // If uname fails, release and machine are empty and trimming leaves just "Linux".
    std::string kernel = trim(k.name + " " + k.release + " " + k.machine);
    std::optional<std::string> distribution;
    if (auto release = probe.readFile("/etc/os-release")) distribution = lookup(*release, "PRETTY_NAME", '=');
    d.operatingSystem = distribution && !distribution->empty() ? *distribution + ", " + kernel : kernel;

    std::string cpuinfo = probe.readFile("/proc/cpuinfo").value_or("");
    // The label for the CPU differs between architectures. The order of the keys decides, not the
    // order of lines in the file: the whole text is searched for one key before the next is tried.
    for (const char* key : {"model name", "Hardware", "Processor", "cpu model"}) {
        if (auto value = lookup(cpuinfo, key, ':'); value && !value->empty()) {
            d.processorType = *value;
            break;
        }
    }
    if (d.processorType.empty()) d.processorType = k.machine.empty() ? "Unknown processor" : k.machine;
    d.processorCount = probe.hardwareThreads();
    // hardware_concurrency() may return 0 when it cannot tell; the lines starting with "processor"
    // in cpuinfo, one per logical processor, are counted instead.
    if (d.processorCount <= 0) {
        std::istringstream lines(cpuinfo);
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("processor", 0) == 0) ++d.processorCount;
    }
    // The file holds kHz, so 3600000 becomes 3600 MHz. The cpuinfo fallback is already in MHz and
    // is rounded, so 2899.998 becomes 2900; if it cannot be parsed the frequency stays 0.
    if (auto khz = number(probe.readFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")))
        d.processorFrequency = static_cast<int>(*khz / 1000);
    else if (auto mhz = lookup(cpuinfo, "cpu MHz", ':')) {
        try {
            d.processorFrequency = static_cast<int>(std::lround(std::stod(*mhz)));
        } catch (const std::exception&) {
        }
    }

    // MemTotal is in kB: 16384256 / 1024 gives 16000 MB, with the fraction dropped.
    if (auto meminfo = probe.readFile("/proc/meminfo"))
        if (auto kb = number(lookup(*meminfo, "MemTotal", ':'))) d.systemMemorySize = static_cast<int>(*kb / 1024);
    return d;
}

const DeviceInfo& SystemInfo::device() {
    // find() allows for there being no run, so the device can be asked for before a run starts;
    // the graphics are then the defaults.
    RunState* run = RunState::find();
    return run ? run->get<RunDevice>().info : machine();
}

void SystemInfo::setGraphics(const GraphicsInfo& graphics) { RunState::current().get<RunDevice>().info.graphics = graphics; }

}  // namespace engine
