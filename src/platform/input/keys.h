#pragma once
// Keyboard keys by what they mean to the game, independent of any back end.

#include <string_view>

namespace roost {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, KeypadEnter, Escape, Backspace, Tab, Delete, Insert,
  LeftArrow, RightArrow, UpArrow, DownArrow, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash,
  BackQuote,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// Lower-case names ("a", "space", "left shift", "f11"); "" for None.
std::string_view KeyName(Key k);
// The key a name stands for; Key::None when unknown. Case-insensitive.
Key KeyFromName(std::string_view name);

}  // namespace roost
