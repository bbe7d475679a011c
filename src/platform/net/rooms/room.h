#pragma once
// One room on the relay: its players in join order, the master client, the
// properties, who owns which replicated view, and the cache of buffered
// messages that late joiners receive in the order they were sent.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/rooms/outbox.h"
#include "platform/net/wire/message.h"

namespace roost::relay {

struct Member {
  int32_t actor = 0;
  ClientId client = 0;
  std::string nickname;
};

struct ViewRecord {
  int32_t owner = 0;  // 0: whoever is master client
  int32_t creator = 0;
  int32_t rootView = 0;  // first view id of the object it belongs to
  wire::OwnershipOption option = wire::OwnershipOption::Fixed;
  bool roomObject = false;
};

struct CacheEntry {
  int32_t sender = 0;
  std::vector<int32_t> views;  // an instantiation's views, or the view a buffered call is for
  bool instantiation = false;
  bool roomObject = false;     // stays when its sender leaves (room objects, destroyed scene views)
  std::vector<uint8_t> bytes;  // the stamped message as it was forwarded
};

class Room {
 public:
  std::string appVersion;
  std::string name;
  std::string password;
  uint8_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  wire::Table properties;
  std::vector<std::string> lobbyKeys;

  std::vector<Member> members;  // join order: the first is the longest present
  int32_t master = 0;
  int32_t nextActor = 1;
  std::unordered_map<int32_t, ViewRecord> views;     // instantiated views
  std::unordered_map<int32_t, int32_t> sceneOwners;  // scene views handed away from the master
  std::vector<CacheEntry> cache;

  bool full() const { return maxPlayers != 0 && members.size() >= maxPlayers; }
  Member* Find(int32_t actor);
  wire::RoomInfo Info() const;

  static bool IsSceneView(int32_t viewId) { return viewId > 0 && viewId < wire::kViewIdsPerActor; }
  // The view is a scene view or an instantiated view that still exists.
  bool ViewExists(int32_t viewId) const;
  // The actor that may stream, destroy and hand over the view.
  int32_t ControllerOf(int32_t viewId) const;
  wire::OwnershipOption OptionOf(int32_t viewId) const;
  void SetOwner(int32_t viewId, int32_t owner);

  // Removes an instantiated object (by any of its views) with its cached
  // instantiation and buffered calls; returns its view ids.
  std::vector<int32_t> RemoveObject(int32_t viewId);
  // Clears what a leaving actor leaves behind: its objects (not room objects),
  // its buffered calls, and its ownership of other views (back to the master).
  void RemoveActor(int32_t actor);
  // Ownership that differs from what the cached instantiations say, for a
  // late joiner.
  std::vector<wire::TransferOwnership> OwnershipChanges() const;
};

}  // namespace roost::relay
