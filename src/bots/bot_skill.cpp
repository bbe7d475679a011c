/*
 * Turns a bot level into its reaction time, aim error and turn rate, and converts levels to and
 * from text so that what Name returns parses back to the same level.
 */
#include "bots/bot_skill.h"

namespace roost {

BotSkill SkillOf(BotLevel level) {
  switch (level) {
    case BotLevel::Easy: return {0.9f, 10.0f, 130.0f};
    case BotLevel::Hard: return {0.22f, 2.0f, 420.0f};
    case BotLevel::Normal: break;
  }
  // Normal and any value outside the enum end here.
  return {0.5f, 5.0f, 250.0f};
}

std::optional<BotLevel> ParseBotLevel(std::string_view text) {
  if (text == "easy" || text == "0") return BotLevel::Easy;
  if (text == "normal" || text == "1") return BotLevel::Normal;
  if (text == "hard" || text == "2") return BotLevel::Hard;
  return std::nullopt;
}

const char* Name(BotLevel level) {
  switch (level) {
    case BotLevel::Easy: return "easy";
    case BotLevel::Hard: return "hard";
    case BotLevel::Normal: break;
  }
  return "normal";
}

}  // namespace roost
