/*
 * Formats through std::to_chars, so the decimal point does not depend on the locale.
 */
#include "framework/scenes/FloatText.h"

#include <charconv>

namespace Tovik::detail {

std::string floatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so result.ptr marks where the text ends.
    return std::string(buffer, result.ptr);
}

}  // namespace Tovik::detail
