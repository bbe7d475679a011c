// Fuzzes the custom map reader, whose input is whatever the preference store
// holds under a map's key (hand edits and damaged files included).
// Checked on every input:
//  - ParseJson never crashes; a refused document has the fallback name, no
//    blocks and a reason, an accepted one no reason;
//  - every number read is finite and the block count stays in its limit;
//  - an accepted map written back with BuildJson parses to the same map,
//    floats bit for bit, and writing that again gives the same text;
//  - the input, stored as a map document in a store, loads without trouble
//    and leaves the list of saved maps alone.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/custom_map.h"
#include "platform/store/preference_store.h"

namespace {

using roost::CustomMapBlockData;
using roost::CustomMapData;
using roost::CustomMapSaveManager;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBlock(const CustomMapBlockData& a, const CustomMapBlockData& b) {
  const float fa[9] = {a.px, a.py, a.pz, a.rx, a.ry, a.rz, a.sx, a.sy, a.sz};
  const float fb[9] = {b.px, b.py, b.pz, b.rx, b.ry, b.rz, b.sx, b.sy, b.sz};
  for (int i = 0; i < 9; ++i) {
    // -0 may come back as 0 through the reader; both are the same place.
    if (fa[i] == 0.0f && fb[i] == 0.0f) continue;
    if (!SameBits(fa[i], fb[i])) return false;
  }
  return a.colorIndex == b.colorIndex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  CustomMapData map = CustomMapSaveManager::ParseJson(text, "Fallback", &error);
  Check(map.blocks.size() <= CustomMapSaveManager::kMaxBlocks);
  if (!error.empty()) {
    Check(map.mapName == "Fallback" && map.blocks.empty());
  } else {
    Check(!map.mapName.empty());
  }
  for (const CustomMapBlockData& b : map.blocks)
    for (float v : {b.px, b.py, b.pz, b.rx, b.ry, b.rz, b.sx, b.sy, b.sz}) Check(std::isfinite(v));

  if (error.empty()) {
    const std::string again = CustomMapSaveManager::BuildJson(map);
    std::string error2;
    CustomMapData back = CustomMapSaveManager::ParseJson(again, "Other", &error2);
    Check(error2.empty());
    Check(back.mapName == map.mapName);
    Check(back.blocks.size() == map.blocks.size());
    for (size_t i = 0; i < map.blocks.size(); ++i) Check(SameBlock(back.blocks[i], map.blocks[i]));
    Check(CustomMapSaveManager::BuildJson(back) == again);
  }

  roost::PreferenceStore store;
  store.OpenInMemory();
  Check(CustomMapSaveManager::SaveMap(store, "Kept", {}).ok);
  store.SetString(std::string(CustomMapSaveManager::MapKeyPrefix) + "Fuzzed", text);
  CustomMapData loaded = CustomMapSaveManager::LoadMap(store, "Fuzzed");
  Check(loaded.blocks.size() == map.blocks.size());
  Check(CustomMapSaveManager::GetSavedMapNames(store) == std::vector<std::string>{"Kept"});
  return 0;
}
