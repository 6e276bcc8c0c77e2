/*
 * Maps key codes to names and back through one table indexed by the enum value, with a short list
 * of aliases tried after it. Lookups compare in lower case.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

// The order must match the KeyCode enumerators, since the value is the index; a missing entry
// would shift the names after it and leave an empty one at the end.
constexpr std::array<std::string_view, KEY_CODE_COUNT> NAMES = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Return", "Backspace", "Tab",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Alias {
    std::string_view name;
    KeyCode key;
};
// Written in lower case because they are compared with the lowered input as they stand.
constexpr std::array<Alias, 9> ALIASES = {{
    {"enter", KeyCode::Return}, {"esc", KeyCode::Escape}, {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow}, {"shift", KeyCode::LeftShift},
    {"ctrl", KeyCode::LeftControl}, {"alt", KeyCode::LeftAlt},
}};

}  // namespace

std::string_view keyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    return (i >= 0 && i < KEY_CODE_COUNT) ? NAMES[static_cast<std::size_t>(i)] : std::string_view("None");
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    std::string wanted = lower(name);
    // "Alpha7" becomes "7", the name the table holds for that key.
    if (wanted.size() == 6 && wanted.starts_with("alpha") && std::isdigit(static_cast<unsigned char>(wanted[5])))
        wanted = wanted.substr(5);
    // Starts at 1, so "None" gives no key.
    for (int i = 1; i < KEY_CODE_COUNT; ++i)
        if (lower(NAMES[static_cast<std::size_t>(i)]) == wanted) return static_cast<KeyCode>(i);
    for (const Alias& a : ALIASES)
        if (a.name == wanted) return a.key;
    return std::nullopt;
}

}  // namespace engine
