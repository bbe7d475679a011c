#pragma once
// The room properties that let bots hold free places: written by the room's
// creator with the room, read by the bots of the match.

namespace roost::botkeys {

inline constexpr const char* kEnabled = "bots";    // bool: bots fill free places
inline constexpr const char* kLevel = "botlevel";  // int: 0 easy, 1 normal, 2 hard
inline constexpr const char* kCount = "botcount";  // int: how many; 0 fills the room to its size

}  // namespace roost::botkeys
