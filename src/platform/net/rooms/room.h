#pragma once
// One room on the relay: its players in join order, the master client, the
// properties, who owns which replicated view, and the cache of buffered
// messages that late joiners receive in the order they were sent.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/rooms/outbox.h"
#include "platform/net/rooms/token_bucket.h"
#include "platform/net/wire/message.h"

namespace roost::relay {

struct Member {
  int32_t actor = 0;
  ClientId client = 0;
  std::string nickname;
  bool inactive = false;  // its link dropped; it may still rejoin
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

// Room properties as they came over the wire: each value stays in its
// encoded form, so a property costs little more than its bytes, a change
// touches only its own key, and the size caps count what is sent.
class Properties {
 public:
  // What one key with this encoded value adds to a message listing it.
  static size_t EntryBytes(std::string_view key, size_t valueBytes) { return 1 + key.size() + valueBytes; }

  const std::string* Find(std::string_view key) const;
  // An empty value removes the key.
  void Set(const std::string& key, std::string encoded);
  size_t size() const { return values_.size(); }
  size_t bytes() const { return bytes_; }
  wire::Table ToTable() const;
  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  size_t bytes_ = 0;
};

std::string EncodeValue(const wire::Value& v);

struct CacheUse {
  size_t entries = 0;
  size_t bytes = 0;
};

class Room {
 public:
  std::string appVersion;
  std::string name;
  std::string password;
  uint8_t maxPlayers = 0;
  size_t capacity = 0;  // maxPlayers within the relay's cap
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> lobbyKeys;
  TokenBucket passwordTries;
  std::set<ClientId> kicked;  // connections the master client removed; they stay out

  std::vector<Member> members;  // join order: the first is the longest present
  int32_t master = 0;
  int32_t nextActor = 1;
  std::unordered_map<int32_t, ViewRecord> views;     // instantiated views
  std::unordered_map<int32_t, int32_t> sceneOwners;  // scene views handed away from the master
  std::vector<CacheEntry> cache;
  CacheUse cacheUse;                                 // the whole cache
  std::unordered_map<int32_t, CacheUse> cacheUseBy;  // by sender

  bool full() const { return members.size() >= capacity; }
  Member* Find(int32_t actor);
  wire::RoomInfo Info() const;
  // The room list's bytes for this room, kept until the room changes.
  const std::vector<uint8_t>& InfoBytes();
  void ListingChanged() { infoBytes_.clear(); }
  bool IsListed(std::string_view key) const;
  // What the listed properties add to the room's entry in the room list.
  size_t ListedBytes() const;

  void AddToCache(CacheEntry entry);
  // Recounts the cache use after entries were removed.
  void RecountCache();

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

 private:
  std::vector<uint8_t> infoBytes_;
};

}  // namespace roost::relay
