#pragma once
// Custom maps: named sets of coloured, scaled and turned unit cubes that a
// player builds in the map editor and walks through in the custom map scene.
// They live only in this device's preference store and never travel over
// the network.
//
// Storage: the document of a map is kept under "custom_map_" + its sanitised
// name, and "custom_map_titles" lists every saved name joined with "|||".
// Names are only ever keys of the store, never paths. A name that would
// collide with the list's own key or carries the separator is refused, so one
// map can never overwrite the list or split into two entries.
//
// The document is compact JSON, members in a fixed order:
//   {"mapName":"MyMap","blocks":[{"px":0,"py":0,"pz":0,"rx":0,"ry":0,"rz":0,
//    "sx":1,"sy":1,"sz":1,"colorIndex":0}]}
// Numbers are the shortest text that reads back as the same float.
//
// Reading is tolerant of what hand edits leave behind (a trailing comma
// before "]", missing members, numbers written as strings) and refuses
// everything else as a whole: a document that is not JSON, has members of
// the wrong kind, or is larger than the limits below loads as a map with the
// requested name and no blocks, with one line saying why in the console.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/json/json_parse.h"

namespace roost {

class PreferenceStore;
class Context;

struct CustomMapBlockData {
  float px = 0, py = 0, pz = 0;
  float rx = 0, ry = 0, rz = 0;  // Euler angles in degrees: z, then x, then y
  float sx = 1, sy = 1, sz = 1;
  int colorIndex = 0;

  vec3 Position() const { return {px, py, pz}; }
  void SetPosition(const vec3& v) { px = v.x, py = v.y, pz = v.z; }
  vec3 Rotation() const { return {rx, ry, rz}; }
  void SetRotation(const vec3& v) { rx = v.x, ry = v.y, rz = v.z; }
  vec3 Scale() const { return {sx, sy, sz}; }
  void SetScale(const vec3& v) { sx = v.x, sy = v.y, sz = v.z; }
  bool operator==(const CustomMapBlockData&) const = default;
};

struct CustomMapData {
  std::string mapName;
  std::vector<CustomMapBlockData> blocks;
};

// The map the next scene opens (set before the editor or the custom map
// scene loads). One per game.
struct CustomMapSession {
  std::optional<std::string> MapNameToLoad;
  void Clear() { MapNameToLoad.reset(); }
  static CustomMapSession& For(Context& ctx);
};

// What a save did: `ok` with the stored name, or a message for the player.
struct CustomMapSaveResult {
  bool ok = false;
  std::string name;
  std::string error;
};

class CustomMapSaveManager {
 public:
  static constexpr const char* AllMapsKey = "custom_map_titles";
  static constexpr const char* MapKeyPrefix = "custom_map_";
  static constexpr const char* Separator = "|||";
  static constexpr size_t kMaxNameChars = 24;
  // Far above anything built by hand (the editor is measured at 10,000), low
  // enough that a hostile document cannot make the game build millions of
  // cubes or hold a huge text.
  static constexpr size_t kMaxBlocks = 100000;
  static constexpr size_t kMaxDocumentBytes = 16u << 20;

  static std::vector<std::string> GetSavedMapNames(const PreferenceStore& store);
  static CustomMapSaveResult SaveMap(PreferenceStore& store, std::string_view mapName,
                                     const std::vector<CustomMapBlockData>& blocks);
  // Never fails: a missing or unreadable map has the requested name and no
  // blocks (`error`, when given, says why it was unreadable).
  static CustomMapData LoadMap(const PreferenceStore& store, std::string_view mapName, std::string* error = nullptr);
  static void DeleteMap(PreferenceStore& store, std::string_view mapName);

  // Empty gives "Map"; otherwise white space trimmed at both ends and at most
  // the first 24 characters (whole UTF-8 characters).
  static std::string SanitizeName(std::string_view name);
  // Why a sanitised name cannot be stored ("" when it can).
  static std::string NameProblem(std::string_view sanitized);
  static void AddMapTitle(PreferenceStore& store, std::string_view title);

  static std::string F(float v);
  static std::string BuildJson(const CustomMapData& data);
  // `error` is set when the document was refused (the result then has the
  // fallback name and no blocks).
  static CustomMapData ParseJson(std::string_view json, std::string_view fallbackName, std::string* error = nullptr);
  // A missing node gives the default; numbers and number texts are read;
  // anything else is no number (nullopt).
  static std::optional<float> ReadFloat(const Json* node, float defaultValue);
};

}  // namespace roost
