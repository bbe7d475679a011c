/*
 * Translates between Key values and their readable names through one table indexed by the enum.
 * KeyName reads a slot directly, while KeyFromName lowers the case of its input and searches the
 * slots in order, so a name from KeyName leads back to the same key.
 */
#include "platform/input/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace roost {

namespace {

// The order must match enum Key: A is 1 and finds "a", Alpha0 is 27 and finds "0". A key added in
// the middle of the enum needs its name at the same place here, or later keys get wrong names.
// Bracketed names are the keypad, and "enter" is the keypad key while "return" is the main one.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "",           "a",         "b",         "c",       "d",         "e",          "f",           "g",
    "h",          "i",         "j",         "k",       "l",         "m",          "n",           "o",
    "p",          "q",         "r",         "s",       "t",         "u",          "v",           "w",
    "x",          "y",         "z",         "0",       "1",         "2",          "3",           "4",
    "5",          "6",         "7",         "8",       "9",         "space",      "return",      "enter",
    "escape",     "backspace", "tab",       "delete",  "insert",    "left",       "right",       "up",
    "down",       "home",      "end",       "page up", "page down", "left shift", "right shift", "left ctrl",
    "right ctrl", "left alt",  "right alt", "f1",      "f2",        "f3",         "f4",          "f5",
    "f6",         "f7",        "f8",        "f9",      "f10",       "f11",        "f12",         "-",
    "=",          ",",         ".",         "/",       ";",         "'",          "[",           "]",
    "\\",         "`",         "[0]",       "[1]",     "[2]",       "[3]",        "[4]",         "[5]",
    "[6]",        "[7]",       "[8]",       "[9]",     "[+]",       "[-]",        "[*]",         "[/]",
    "[.]",
};

}  // namespace

std::string_view KeyName(Key k) {
  int i = static_cast<int>(k);
  // The view points at a string literal, so it stays valid for the whole run.
  return (i >= 0 && i < kKeyCount) ? kNames[i] : std::string_view();
}

Key KeyFromName(std::string_view name) {
  if (name.empty()) return Key::None;
  std::string lower(name);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which bytes above 127 can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Starts past None. Spaces count: "Page Up" is found, "PageUp" is not.
  for (int i = 1; i < kKeyCount; ++i)
    if (kNames[i] == lower) return static_cast<Key>(i);
  return Key::None;
}

}  // namespace roost
