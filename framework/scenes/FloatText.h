#pragma once
// Numbers in log lines the way the framework has always printed them: the shortest text that reads
// back to the same float ("90", "0.5", "0.18333334").
#include <string>

namespace Tovik::detail {

std::string floatText(float value);

}  // namespace Tovik::detail
