// borderline: the game. Until the window backend lands, it runs the engine headless for a few seconds.
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Borderline"};
    std::string dataDir;
    double seconds = 3.0;
    app.add_option("--data-dir", dataDir, "Directory for saves and preferences");
    app.add_option("--seconds", seconds, "Virtual seconds to run headless")->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);
    if (!dataDir.empty()) engine::DataDirectory::setOverride(dataDir);

    engine::World world;
    engine::HeadlessDriver driver(world);
    std::printf("borderline: no window yet; running the engine headless for %.1f virtual seconds\n", seconds);
    driver.runSeconds(seconds);
    world.quit();
    std::printf("borderline: ran %llu frames, game time %.2f s\n", static_cast<unsigned long long>(world.timeState().frameCount),
                world.timeState().time);
    return 0;
}
