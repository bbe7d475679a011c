#pragma once
// Reading the lobby's listing of a room: its mode, map and flags as the room
// browser shows and joins them, and the paging of the list.

#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/net/wire/message.h"

namespace roost {

// The room's "mode" (an int, or its text parsed as one); PvP when absent.
GameMode RoomMode(const wire::RoomInfo& room);
// The room's "map"; Dust when absent.
MapID RoomMap(const wire::RoomInfo& room);
// The room's "sandboxcompablity", read leniently; false when absent.
bool RoomSandboxCompablity(const wire::RoomInfo& room);
bool RoomIsFull(const wire::RoomInfo& room);

// Pages of `count` rooms at `perPage` a page: never fewer than 0.
int PageCount(int count, int perPage);
// The page index to show: past the last page wraps to the first.
int ClampPage(int pageIndex, int pageCount);

// What the browser lists: full rooms only in development builds, and only
// zombie rooms while the current mode is ZombieSurvival.
std::vector<wire::RoomInfo> ListableRooms(const std::vector<wire::RoomInfo>& rooms, GameMode currentMode,
                                          bool developmentBuild);

}  // namespace roost
