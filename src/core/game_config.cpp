/*
 * Answers rule questions about the current match from two sources: the mode kept in the current
 * Context and the custom properties of the joined room. Mode-dependent rules test the mode first
 * and fall back to a room flag, which goes through CurrentRoomProperties, a key lookup and
 * ReadBoolValue.
 */
#include "core/game_config.h"

#include <cctype>
#include <charconv>

#include "core/game_mode_util.h"
#include "platform/engine/context.h"
#include "platform/net/net_session.h"

namespace roost {

namespace {
struct ModeSlot {
  GameMode mode = GameMode::PvP;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter here and in Trim: the cctype functions are undefined for negative char
  // values, which bytes above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A value that is not a string becomes empty text, which ReadBoolValue then reads as false.
std::string TextOf(const wire::Value& v) {
  if (auto* s = v.get<std::string>()) return *s;
  return {};
}
}  // namespace

GameMode CurrentGameMode() { return Context::Current().Get<ModeSlot>().mode; }
void SetCurrentGameMode(GameMode mode) { Context::Current().Get<ModeSlot>().mode = mode; }

// Points at the session's own table rather than a copy, so use it at once and test it for null.
const wire::Table* CurrentRoomProperties() {
  net::NetSession* s = Context::Current().TryGet<net::NetSession>();
  if (!s || !s->inRoom()) return nullptr;
  return &s->roomProperties();
}

GameConfigData& GameConfigData::instance() { return Context::Current().Get<GameConfigData>(); }
PlayerConfigData& PlayerConfigData::instance() { return Context::Current().Get<PlayerConfigData>(); }

GameMode GameConfigData::gameMode() const { return CurrentGameMode(); }

bool GameConfigData::sandboxCompablity() const {
  GameMode m = gameMode();
  if (m == GameMode::Sandbox || m == GameMode::Gathering || m == GameMode::Maze) return true;
  return ReadBoolRoomProperty("sandboxcompablity");
}

bool GameConfigData::noKills() const {
  if (gameMode() == GameMode::Maze) return true;
  return ReadBoolRoomProperty("nokills");
}

bool GameConfigData::IsItemPlacementAllowed() const {
  if (GameModeUtil::IsCreativeMode(gameMode())) return true;
  return sandboxCompablity();
}

// Typed values are tried before text. A string " True " is trimmed and gives true, "2" parses to 2
// and gives true, and "1.5" stops at the point and gives false.
bool GameConfigData::ReadBoolValue(const wire::Value& v) {
  if (auto* b = v.get<bool>()) return *b;
  if (auto* by = v.getByte()) return *by != 0;
  if (auto* i = v.get<int32_t>()) return *i != 0;
  // A number is a number whatever its width: its text ("1.000000") would
  // parse as neither a boolean nor an integer and read a set flag as false.
  if (auto* f = v.get<float>()) return *f != 0.0f;
  if (auto* d = v.get<double>()) return *d != 0.0;
  std::string text = TextOf(v);
  std::string_view t = Trim(text);
  if (EqualsNoCase(t, "true")) return true;
  if (EqualsNoCase(t, "false")) return false;
  int32_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // Parsing must consume the whole text, so "12abc" is refused; a number too large for 32 bits
  // sets ec and also reads as false.
  if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return n != 0;
  return false;
}

bool GameConfigData::ReadBoolRoomProperty(std::string_view key) {
  const wire::Table* props = CurrentRoomProperties();
  if (!props) return false;
  auto it = props->find(key);
  if (it == props->end()) return false;
  return ReadBoolValue(it->second);
}

}  // namespace roost
