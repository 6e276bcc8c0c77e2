#pragma once
// Whether the device can reach a network, and how. Read from the machine's interfaces (a non-loopback
// interface that is up); tests and the simulator set it instead.
#include <filesystem>
#include <optional>

namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,  // a mobile data link (wwan, ppp)
    ReachableViaLocalAreaNetwork = 2,    // Ethernet or Wi-Fi
};

class Network {
public:
    // The value set for this run, else what the interfaces say now.
    static NetworkReachability reachability();
    // Fixes the answer for the rest of the run (std::nullopt reads the machine again); each run starts unset.
    static void setReachability(std::optional<NetworkReachability> reachability);
    // Reads a /sys/class/net-like folder: one entry per interface with "operstate", "carrier", "type", "uevent".
    static NetworkReachability probe(const std::filesystem::path& interfaces = "/sys/class/net");
};

}  // namespace engine
