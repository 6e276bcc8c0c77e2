// Network reachability: read from the interfaces' state, or fixed for a run.
#include "engine/platform/Network.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Network;
using engine::NetworkReachability;

namespace {

// Each field after the name becomes a file of that name in the interface's folder. The defaults
// let a case give only what matters: {"eth0", "up"} gets carrier 1, type 1 and an empty uevent.
struct Interface {
    std::string name;
    std::string operstate;
    std::string carrier = "1";
    std::string type = "1";  // ARPHRD_ETHER
    std::string uevent = "";
};

class NetworkTest : public ::testing::Test {
protected:
    NetworkTest() {
        std::string pattern = (fs::temp_directory_path() / "net-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~NetworkTest() override { fs::remove_all(root); }

    // Lays the interfaces out as one folder each. The counter gives every call its own parent
    // ("0", "1" and so on), so no case sees the interfaces of an earlier one.
    fs::path folder(const std::vector<Interface>& interfaces) {
        fs::path dir = root / std::to_string(made++);
        for (const Interface& i : interfaces) {
            fs::create_directories(dir / i.name);
            std::ofstream(dir / i.name / "operstate") << i.operstate << "\n";
            std::ofstream(dir / i.name / "carrier") << i.carrier << "\n";
            std::ofstream(dir / i.name / "type") << i.type << "\n";
            std::ofstream(dir / i.name / "uevent") << i.uevent;
        }
        // With an empty list the loop creates nothing, so this makes the folder that "no
        // interfaces" needs; a folder that does not exist is checked separately with root /
        // "missing".
        fs::create_directories(dir);
        return dir;
    }

    fs::path root;
    int made = 0;
};

}  // namespace

TEST_F(NetworkTest, ReachabilityFollowsTheInterfacesThatAreUp) {
    using R = NetworkReachability;
    struct Case {
        const char* what;
        std::vector<Interface> interfaces;
        R expected;
    };
    // Several cases differ in one input to show what decides. The two tun0 cases are both
    // "unknown", and carrier 1 against 0 turns reachable into not reachable. lo0 is up with
    // carrier 1 and still does not count. usb0 has the same type as ethernet, so its DEVTYPE=wwan
    // line is what makes it mobile data, whereas wwan0 has an empty uevent and is told by its
    // name.
    const std::vector<Case> cases{
        {"no interfaces", {}, R::NotReachable},
        {"loopback only", {{"lo", "unknown", "1", "772"}}, R::NotReachable},
        {"loopback under another name", {{"lo0", "up", "1", "772"}}, R::NotReachable},
        {"ethernet up", {{"lo", "unknown", "1", "772"}, {"eth0", "up"}}, R::ReachableViaLocalAreaNetwork},
        {"ethernet down", {{"eth0", "down", "0"}}, R::NotReachable},
        {"wi-fi dormant", {{"wlan0", "dormant"}}, R::NotReachable},
        {"tunnel in unknown state with carrier", {{"tun0", "unknown", "1", "65534"}}, R::ReachableViaLocalAreaNetwork},
        {"unknown state without carrier", {{"tun0", "unknown", "0", "65534"}}, R::NotReachable},
        {"mobile data by name", {{"wwan0", "up"}}, R::ReachableViaCarrierDataNetwork},
        {"mobile data by device type", {{"usb0", "up", "1", "1", "DEVTYPE=wwan\nINTERFACE=usb0\n"}}, R::ReachableViaCarrierDataNetwork},
        {"point-to-point dial-up", {{"ppp0", "unknown", "1", "512"}}, R::ReachableViaCarrierDataNetwork},
        {"mobile and wi-fi: the local network wins", {{"rmnet0", "up"}, {"wlan0", "up"}}, R::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases) EXPECT_EQ(Network::probe(folder(c.interfaces)), c.expected) << c.what;
    EXPECT_EQ(Network::probe(root / "missing"), R::NotReachable);
}

TEST_F(NetworkTest, ASetAnswerHoldsForTheRunOnly) {
    {
        engine::World world;
        Network::setReachability(NetworkReachability::NotReachable);
        EXPECT_EQ(Network::reachability(), NetworkReachability::NotReachable);
        Network::setReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
        EXPECT_EQ(Network::reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
        // An empty optional removes the fixed answer, so reachability() goes back to the machine's
        // state. That differs between machines, hence the comparison with probe() and not with a
        // constant.
        Network::setReachability(std::nullopt);
        EXPECT_EQ(Network::reachability(), Network::probe());
        // Left set on purpose when the world ends: the second world must not inherit it.
        Network::setReachability(NetworkReachability::NotReachable);
    }
    engine::World world;
    EXPECT_EQ(Network::reachability(), Network::probe());
}
