#pragma once
// Phones whose safe area SafeArea can simulate in development runs.
namespace Tovik {

enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2, Pixel3XL_LSL = 3, Pixel3XL_LSR = 4 };

}  // namespace Tovik
