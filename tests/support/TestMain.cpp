#include "engine/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert on captured lines; the console would only add noise.
    engine::Log::setConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
