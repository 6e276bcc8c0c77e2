#pragma once
// Keyboard keys the game and the tools read. Names (for scripts and logs) are the enumerator names
// without prefix for letters ("A"), digits ("0") and function keys ("F1"); the rest as written here.
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count  // number of codes, not a key
};

inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::Count);

// "A", "7", "Space", "Escape", "Return", "UpArrow", "F1", ...
std::string_view keyCodeName(KeyCode key);
// Case-insensitive; also takes "Alpha7", "Enter" for Return, "Esc", and "Up"/"Down"/"Left"/"Right".
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace engine
