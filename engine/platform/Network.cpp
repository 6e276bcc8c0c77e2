/*
 * Answers whether the machine has a usable network link and of which kind. A value fixed for the
 * current run wins; without one, reachability() calls probe(), which walks the interface folders
 * and reads their small text files. Probe results are not cached, so a cable pulled out shows in
 * the next call.
 */
#include "engine/platform/Network.h"

#include "engine/core/RunState.h"

#include <fstream>
#include <string>
#include <system_error>

namespace engine {

namespace {

// A file that is missing or cannot be read gives an empty string, which matches none of the states
// or types probe() compares with.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

bool fileContains(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

constexpr const char* kLoopbackType = "772";  // ARPHRD_LOOPBACK

// A reachability fixed by a test or the developer panel holds for the run.
struct FixedReachability {
    std::optional<NetworkReachability> value;
};

std::optional<NetworkReachability>& fixed() { return RunState::current().get<FixedReachability>().value; }

}  // namespace

NetworkReachability Network::probe(const std::filesystem::path& interfaces) {
    bool carrier = false;
    std::error_code error;
    // If the folder cannot be opened, the error goes into the code, the loop has no entries and
    // the answer is NotReachable.
    for (const auto& entry : std::filesystem::directory_iterator(interfaces, error)) {
        const auto& dir = entry.path();
        std::string name = dir.filename().string();
        if (name == "lo" || firstLine(dir / "type") == kLoopbackType) continue;
        std::string state = firstLine(dir / "operstate");
        // Point-to-point links (tun, ppp) often say "unknown" while they carry traffic.
        bool up = state == "up" || (state == "unknown" && firstLine(dir / "carrier") == "1");
        if (!up) continue;
        bool mobile = name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0 || name.rfind("ppp", 0) == 0 ||
                      fileContains(dir / "uevent", "DEVTYPE=wwan");
        // A local link outranks a mobile one, so it ends the search at once. A mobile link is only
        // noted, since a later entry may still be local: with wwan0 and eth0 both up the answer is
        // the local network in either order.
        if (!mobile) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Network::reachability() {
    if (auto value = fixed()) return *value;
    return probe();
}

void Network::setReachability(std::optional<NetworkReachability> reachability) { fixed() = reachability; }

}  // namespace engine
