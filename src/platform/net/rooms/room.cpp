#include "platform/net/rooms/room.h"

#include <algorithm>

namespace roost::relay {

Member* Room::Find(int32_t actor) {
  for (Member& m : members)
    if (m.actor == actor) return &m;
  return nullptr;
}

wire::RoomInfo Room::Info() const {
  wire::RoomInfo info;
  info.name = name;
  info.maxPlayers = maxPlayers;
  info.playerCount = static_cast<uint8_t>(std::min<size_t>(members.size(), 255));
  info.open = open;
  info.visible = visible;
  info.hasPassword = !password.empty();
  for (const std::string& key : lobbyKeys)
    if (auto it = properties.find(key); it != properties.end()) info.listed.emplace(key, it->second);
  return info;
}

bool Room::ViewExists(int32_t viewId) const { return IsSceneView(viewId) || views.count(viewId) != 0; }

int32_t Room::ControllerOf(int32_t viewId) const {
  int32_t owner = 0;
  if (IsSceneView(viewId)) {
    if (auto it = sceneOwners.find(viewId); it != sceneOwners.end()) owner = it->second;
  } else if (auto it = views.find(viewId); it != views.end()) {
    owner = it->second.owner;
  } else {
    return -1;
  }
  return owner == 0 ? master : owner;
}

wire::OwnershipOption Room::OptionOf(int32_t viewId) const {
  if (auto it = views.find(viewId); it != views.end()) return it->second.option;
  // Scene views: the owner's client applies the view's own option.
  return wire::OwnershipOption::Request;
}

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
  std::erase_if(cache, [&](const CacheEntry& e) {
    for (int32_t v : e.views)
      if (std::find(removed.begin(), removed.end(), v) != removed.end()) return true;
    return false;
  });
  std::sort(removed.begin(), removed.end());
  return removed;
}

void Room::RemoveActor(int32_t actor) {
  std::vector<int32_t> roots;
  for (auto& [id, view] : views)
    if (view.creator == actor && !view.roomObject && id == view.rootView) roots.push_back(id);
  for (int32_t root : roots) RemoveObject(root);
  std::erase_if(cache, [&](const CacheEntry& e) { return e.sender == actor && !e.roomObject; });
  for (auto& [id, view] : views)
    if (view.owner == actor) view.owner = 0;
  std::erase_if(sceneOwners, [&](const auto& kv) { return kv.second == actor; });
}

std::vector<wire::TransferOwnership> Room::OwnershipChanges() const {
  std::vector<wire::TransferOwnership> out;
  for (auto& [id, view] : views) {
    int32_t initial = view.roomObject ? 0 : view.creator;
    if (view.owner != initial) out.push_back({0, id, view.owner});
  }
  for (auto& [id, owner] : sceneOwners) out.push_back({0, id, owner});
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.viewId < b.viewId; });
  return out;
}

}  // namespace roost::relay
