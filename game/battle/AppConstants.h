#pragma once
// Tuning constants the battle shares.
namespace Tovik {

struct AppConstants {
    // A speed (units per second): a group slower than this is at rest, a faster one is flying.
    static constexpr float STOP_DISTANCE = 10.0f;
};

}  // namespace Tovik
