/*
 * Turns the raw properties the lobby lists for a room into typed values, and filters and pages the
 * list for the room browser. The functions keep no state.
 */
#include "rooms/room_listing.h"

#include <cstdlib>

#include "core/game_config.h"

namespace roost {

namespace {
int IntOf(const wire::Table& t, const char* key, int fallback) {
  auto it = t.find(key);
  if (it == t.end()) return fallback;
  const wire::Value& v = it->second;
  if (auto* i = v.get<int32_t>()) return *i;
  // Numbers may also arrive as a single byte, which is widened to int.
  if (auto* b = v.getByte()) return *b;
  if (auto* s = v.get<std::string>()) return std::atoi(s->c_str());
  return fallback;
}
}  // namespace

GameMode RoomMode(const wire::RoomInfo& room) { return static_cast<GameMode>(IntOf(room.listed, "mode", 0)); }
MapID RoomMap(const wire::RoomInfo& room) { return static_cast<MapID>(IntOf(room.listed, "map", 0)); }

bool RoomSandboxCompablity(const wire::RoomInfo& room) {
  auto it = room.listed.find("sandboxcompablity");
  return it != room.listed.end() && GameConfigData::ReadBoolValue(it->second);
}

// A maximum of 0 means no limit, so such a room is not full.
bool RoomIsFull(const wire::RoomInfo& room) { return room.maxPlayers != 0 && room.playerCount >= room.maxPlayers; }

int PageCount(int count, int perPage) {
  if (count <= 0 || perPage <= 0) return 0;
  // Rounds up: 21 rooms at 10 a page give 30 / 10 = 3 pages.
  return (count + perPage - 1) / perPage;
}

int ClampPage(int pageIndex, int pageCount) {
  if (pageIndex < 0) return 0;
  // With 3 pages, index 2 stays and index 3 wraps to 0. With no pages the result is 0 too, so
  // callers must still check for an empty list.
  return pageIndex + 1 > pageCount ? 0 : pageIndex;
}

std::vector<wire::RoomInfo> ListableRooms(const std::vector<wire::RoomInfo>& rooms, GameMode currentMode,
                                          bool developmentBuild) {
  std::vector<wire::RoomInfo> out;
  for (const wire::RoomInfo& r : rooms) {
    if (!developmentBuild && RoomIsFull(r)) continue;
    if (currentMode == GameMode::ZombieSurvival && RoomMode(r) != GameMode::ZombieSurvival) continue;
    out.push_back(r);
  }
  return out;
}

}  // namespace roost
