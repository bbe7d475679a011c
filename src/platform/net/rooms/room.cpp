/*
 * Keeps one room's records in step with each other: encoded properties, cached messages with their
 * use counters, and the owners of views. Properties stay encoded and are decoded when a table or a
 * listing is built. An owner of 0 stands for the master and is resolved on lookup, so a change of
 * master rewrites no view. Code that takes entries out of the cache has to recount its use
 * afterwards, as both removal methods do.
 */
#include "platform/net/rooms/room.h"

#include <algorithm>
#include <cstdint>

#include "platform/net/wire/value_codec.h"

namespace roost::relay {

std::string EncodeValue(const wire::Value& v) {
  std::vector<uint8_t> bytes;
  wire::ByteWriter w(bytes);
  wire::WriteValue(w, v);
  return std::string(bytes.begin(), bytes.end());
}

const std::string* Properties::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Keeps bytes_ equal to the sum of EntryBytes over all keys by taking off the old entry before
// adding the new one. For the key "map", going from a 5-byte to a 2-byte value takes off 1+3+5=9
// and adds 1+3+2=6. Removing an absent key changes nothing.
void Properties::Set(const std::string& key, std::string encoded) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    bytes_ -= EntryBytes(key, it->second.size());
    if (encoded.empty()) {
      values_.erase(it);
      return;
    }
    it->second = std::move(encoded);
    it->second.shrink_to_fit();
  } else {
    if (encoded.empty()) return;
    it = values_.emplace(key, std::move(encoded)).first;
  }
  bytes_ += EntryBytes(key, it->second.size());
}

wire::Table Properties::ToTable() const {
  wire::Table out;
  wire::Limits unbounded;
  // Lifted so that these limits cannot reject a value that is already stored.
  unbounded.maxStringBytes = unbounded.maxItems = unbounded.maxTableEntries = SIZE_MAX;
  for (const auto& [key, bytes] : values_) {
    wire::ByteReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    out.emplace(key, wire::ReadValue(r, unbounded));
  }
  return out;
}

// The pointer leads into the members vector, so adding or removing a member can invalidate it.
Member* Room::Find(int32_t actor) {
  for (Member& m : members)
    if (m.actor == actor) return &m;
  return nullptr;
}

wire::RoomInfo Room::Info() const {
  wire::RoomInfo info;
  info.name = name;
  info.maxPlayers = maxPlayers;
  // Clamped before the cast: 300 members read as 255 instead of wrapping to 44. Inactive members
  // count too.
  info.playerCount = static_cast<uint8_t>(std::min<size_t>(members.size(), 255));
  info.open = open;
  info.visible = visible;
  info.hasPassword = !password.empty();
  wire::Limits unbounded;
  unbounded.maxStringBytes = unbounded.maxItems = unbounded.maxTableEntries = SIZE_MAX;
  for (const std::string& key : lobbyKeys)
    if (const std::string* bytes = properties.Find(key)) {
      wire::ByteReader r(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
      info.listed.emplace(key, wire::ReadValue(r, unbounded));
    }
  return info;
}

const std::vector<uint8_t>& Room::InfoBytes() {
  // Empty bytes mean not built yet, so a change to anything Info reads shows up only after
  // ListingChanged.
  if (infoBytes_.empty()) wire::AppendRoomInfo(Info(), infoBytes_);
  return infoBytes_;
}

bool Room::IsListed(std::string_view key) const {
  return std::find(lobbyKeys.begin(), lobbyKeys.end(), key) != lobbyKeys.end();
}

size_t Room::ListedBytes() const {
  size_t n = 0;
  for (const std::string& key : lobbyKeys)
    if (const std::string* bytes = properties.Find(key)) n += Properties::EntryBytes(key, bytes->size());
  return n;
}

void Room::AddToCache(CacheEntry entry) {
  cacheUse.entries += 1;
  // The sizes are read before the entry is moved into the cache. No cap is checked here.
  cacheUse.bytes += entry.bytes.size();
  CacheUse& mine = cacheUseBy[entry.sender];
  mine.entries += 1;
  mine.bytes += entry.bytes.size();
  cache.push_back(std::move(entry));
}

void Room::RecountCache() {
  cacheUse = {};
  cacheUseBy.clear();
  for (const CacheEntry& e : cache) {
    cacheUse.entries += 1;
    cacheUse.bytes += e.bytes.size();
    CacheUse& by = cacheUseBy[e.sender];
    by.entries += 1;
    by.bytes += e.bytes.size();
  }
}

bool Room::ViewExists(int32_t viewId) const { return IsSceneView(viewId) || views.count(viewId) != 0; }

int32_t Room::ControllerOf(int32_t viewId) const {
  int32_t owner = 0;
  if (IsSceneView(viewId)) {
    if (auto it = sceneOwners.find(viewId); it != sceneOwners.end()) owner = it->second;
  } else if (auto it = views.find(viewId); it != views.end()) {
    owner = it->second.owner;
  } else {
    // No such view. Actor 0 cannot say this, since 0 means the master.
    return -1;
  }
  return owner == 0 ? master : owner;
}

wire::OwnershipOption Room::OptionOf(int32_t viewId) const {
  if (auto it = views.find(viewId); it != views.end()) return it->second.option;
  // Scene views: the owner's client applies the view's own option.
  return wire::OwnershipOption::Request;
}

// Storing 0 hands a view back to the master. For a scene view that erases its entry, so
// sceneOwners holds only views handed away. Unknown ids are ignored.
void Room::SetOwner(int32_t viewId, int32_t owner) {
  if (IsSceneView(viewId)) {
    if (owner == 0)
      sceneOwners.erase(viewId);
    else
      sceneOwners[viewId] = owner;
  } else if (auto it = views.find(viewId); it != views.end()) {
    it->second.owner = owner;
  }
}

std::vector<int32_t> Room::RemoveObject(int32_t viewId) {
  auto it = views.find(viewId);
  if (it == views.end()) return {};
  int32_t root = it->second.rootView;
  std::vector<int32_t> removed;
  for (auto v = views.begin(); v != views.end();) {
    if (v->second.rootView == root) {
      removed.push_back(v->first);
      v = views.erase(v);
    } else {
      ++v;
    }
  }
  // One shared view is enough to drop an entry, which covers both the instantiation and the calls
  // buffered for its views.
  std::erase_if(cache, [&](const CacheEntry& e) {
    for (int32_t v : e.views)
      if (std::find(removed.begin(), removed.end(), v) != removed.end()) return true;
    return false;
  });
  RecountCache();
  // The map's iteration order is unspecified; sorting makes the result predictable.
  std::sort(removed.begin(), removed.end());
  return removed;
}

void Room::RemoveActor(int32_t actor) {
  // Roots are gathered first because RemoveObject erases from views, which must not happen while
  // looping over it.
  std::vector<int32_t> roots;
  for (auto& [id, view] : views)
    if (view.creator == actor && !view.roomObject && id == view.rootView) roots.push_back(id);
  for (int32_t root : roots) RemoveObject(root);
  std::erase_if(cache, [&](const CacheEntry& e) { return e.sender == actor && !e.roomObject; });
  RecountCache();
  // What the actor still owns here, such as room objects or views handed to it, falls back to the
  // master.
  for (auto& [id, view] : views)
    if (view.owner == actor) view.owner = 0;
  std::erase_if(sceneOwners, [&](const auto& kv) { return kv.second == actor; });
}

std::vector<wire::TransferOwnership> Room::OwnershipChanges() const {
  std::vector<wire::TransferOwnership> out;
  for (auto& [id, view] : views) {
    // The owner a late joiner would assume from the instantiation. A view created by actor 3 and
    // now owned by 5 is reported; one still owned by 3 is not.
    int32_t initial = view.roomObject ? 0 : view.creator;
    if (view.owner != initial) out.push_back({0, id, view.owner});
  }
  for (auto& [id, owner] : sceneOwners) out.push_back({0, id, owner});
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.viewId < b.viewId; });
  return out;
}

}  // namespace roost::relay
