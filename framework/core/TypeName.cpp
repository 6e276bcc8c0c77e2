/*
 * Shortens compiler-spelled type names by text search alone, for the templates that cache the
 * results.
 */
#include "framework/core/TypeName.h"

#include <array>

namespace Tovik::detail {

std::string withoutAnonymousNamespaces(std::string_view name) {
    // GCC and Clang spell the anonymous namespace differently.
    static constexpr std::array<std::string_view, 2> anonymous = {"{anonymous}::", "(anonymous namespace)::"};
    std::string out(name);
    // The search resumes at the erased spot, because the rest of the text has moved there.
    for (std::string_view marker : anonymous)
        for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at)) out.erase(at, marker.size());
    return out;
}

// "std::vector<a::B>" gives "vector<a::B>". The result views the argument's characters, which must
// outlive it.
std::string_view lastNameOf(std::string_view qualified) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < qualified.size(); ++i) {
        char c = qualified[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') start = i + 2;
    }
    return qualified.substr(start);
}

}  // namespace Tovik::detail
