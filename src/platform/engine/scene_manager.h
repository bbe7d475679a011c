#pragma once
// Scenes by name from content/scenes/<Name>.json. A load builds the new
// scene first (a broken file leaves the current scene as it is), then destroys
// the old scene's objects except those marked to survive loads, resets the
// time since scene load and raises Context::sceneLoaded.
//
// Scene file: { "objects": [ object, ... ], "settings": { ... } }
// Object: { "name", "tag", "layer" (number or name), "active", "position",
//           "rotation" (Euler degrees), "scale", "template" (start from a
//           template), "components": [ { "type": T, "enabled", field: value } ],
//           "children": [ object, ... ],
//           "set": [ { "path": "Child/Path", ...object keys... } ] }

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace roost {

class Context;

class SceneManager {
 public:
  explicit SceneManager(Context& ctx) : ctx_(ctx) {}

  // Inside a frame the load happens at the end of the frame; outside, now.
  // Returns false when the scene cannot be found (nothing changes).
  bool LoadScene(std::string_view name);
  // Loads now; false (with a log line) when the file is missing or broken.
  bool LoadSceneNow(std::string_view name);
  // Loads a scene from a document given in code (tests).
  bool LoadSceneFromJson(std::string_view name, const nlohmann::json& doc, std::string_view fileLabel = "");
  // Loads a scene from document text, read as a scene file is: a text that
  // is no JSON (a syntax error, a NUL byte, nesting too deep) fails with the
  // line and column.
  bool LoadSceneFromText(std::string_view name, std::string_view text, std::string_view fileLabel = "");
  bool Exists(std::string_view name) const;

  const std::string& activeSceneName() const { return active_; }
  int activeSceneIndex() const { return index_; }
  bool loadPending() const { return !pending_.empty(); }
  // The scene's "settings" block (render settings and the like).
  const nlohmann::json& settings() const { return settings_; }
  const std::string& lastError() const { return lastError_; }

  // Frame loop use.
  void RunPendingLoad();

 private:
  Context& ctx_;
  std::string active_;
  std::string pending_;
  std::string lastError_;
  nlohmann::json settings_ = nlohmann::json::object();
  int index_ = 0;
};

}  // namespace roost
