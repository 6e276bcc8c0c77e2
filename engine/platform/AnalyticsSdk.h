#pragma once
// Stand-in for the analytics SDK: its one start-up call, recorded and logged.
// Each run (each World) starts uninitialised.
#include <string>
#include <vector>

namespace engine {

class AnalyticsSdk {
public:
    // Starts the SDK; a second call is ignored with a warning, as the SDK does.
    static void initialize();
    static bool isInitialized();

    static const std::vector<std::string>& calls();  // "initialize" per call
    static void reset();
};

}  // namespace engine
