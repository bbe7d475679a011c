#pragma once
// How well a bot plays. The levels differ only in how fast a bot reacts to
// what it sees, how far its aim strays and how fast it can turn: everything
// else (movement, weapons, damage) is the character's own.

#include <optional>
#include <string_view>

namespace roost {

enum class BotLevel : int { Easy = 0, Normal = 1, Hard = 2 };

struct BotSkill {
  float reactionSeconds = 0.5f;  // from first sight of a target to the first shot
  float aimErrorDegrees = 5.0f;  // the stray of the first shot; it shrinks over the next ones
  float turnDegreesPerSecond = 240.0f;
};

BotSkill SkillOf(BotLevel level);
// "easy", "normal", "hard" or 0..2; nothing for anything else.
std::optional<BotLevel> ParseBotLevel(std::string_view text);
const char* Name(BotLevel level);

}  // namespace roost
