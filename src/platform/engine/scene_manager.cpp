/*
 * Loads scenes through a chain of steps: LoadSceneNow reads the file, LoadSceneFromText parses it,
 * and LoadSceneFromJson builds the objects and swaps them in. LoadScene enters that chain directly
 * or, inside a frame, leaves the name in pending_ for RunPendingLoad. A step that fails stores its
 * message in lastError_, logs it and returns false before the old scene's objects are destroyed. A
 * later success does not clear lastError_.
 */
#include "platform/engine/scene_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/context.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/sequence_runner.h"
#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"

namespace roost {

namespace {
// The name becomes a single file name under scenes/, so separators and the two dot names, which
// could lead out of that folder, are refused: "Harbor" passes, "../Harbor" does not.
bool ValidName(std::string_view n) {
  if (n.empty() || n.size() > 128) return false;
  for (char c : n)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return n != "." && n != "..";
}

std::filesystem::path ScenePath(const Context& ctx, std::string_view name) {
  return std::filesystem::path(ctx.contentDir()) / "scenes" / (std::string(name) + ".json");
}
}  // namespace

bool SceneManager::Exists(std::string_view name) const {
  // With an error code, is_regular_file answers false on a file system error instead of throwing.
  std::error_code ec;
  return ValidName(name) && std::filesystem::is_regular_file(ScenePath(ctx_, name), ec);
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!Exists(name)) {
    lastError_ = "Scene '" + std::string(name) + "' not found";
    ctx_.log().Error(lastError_);
    return false;
  }
  if (ctx_.inFrame()) {
    // A second request before the pending load runs replaces the first. The true returned here
    // says only that the file exists; it has not been parsed yet.
    pending_ = std::string(name);
    return true;
  }
  return LoadSceneNow(name);
}

void SceneManager::RunPendingLoad() {
  if (pending_.empty()) return;
  std::string name = std::move(pending_);
  // Emptied before the load starts, so a LoadScene call made during the load can leave a new
  // request without it being wiped afterwards.
  pending_.clear();
  LoadSceneNow(name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  std::string label = "scenes/" + std::string(name) + ".json";
  if (!ValidName(name)) {
    lastError_ = "Scene name '" + std::string(name) + "' is not valid";
    ctx_.log().Error(lastError_);
    return false;
  }
  std::ifstream in(ScenePath(ctx_, name), std::ios::binary);
  if (!in) {
    lastError_ = label + ": not found";
    ctx_.log().Error(lastError_);
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadSceneFromText(name, ss.str(), label);
}

bool SceneManager::LoadSceneFromText(std::string_view name, std::string_view text, std::string_view fileLabel) {
  std::string label = fileLabel.empty() ? "scene '" + std::string(name) + "'" : std::string(fileLabel);
  JsonParseResult parsed = ParseJson(text);
  if (!parsed.ok) {
    lastError_ = label + ": " + parsed.error;
    ctx_.log().Error(lastError_);
    return false;
  }
  return LoadSceneFromJson(name, parsed.value, label);
}

bool SceneManager::LoadSceneFromJson(std::string_view name, const nlohmann::json& doc, std::string_view fileLabel) {
  ContextScope scope(ctx_);
  std::string label = fileLabel.empty() ? "scene '" + std::string(name) + "'" : std::string(fileLabel);
  ObjectBuilder builder(ctx_, label);
  std::vector<GameObject*> roots;
  if (!builder.BuildScene(doc, roots) || !builder.Finish()) {
    lastError_ = builder.error();
    ctx_.log().Error(lastError_);
    builder.Discard();
    return false;
  }
  // The new scene is complete: now the old one goes. Held weakly: one root's
  // goodbye may destroy another (a camera its pivots).
  std::vector<Weak<GameObject>> old;
  for (GameObject* r : ctx_.rootObjects())
    if (!r->dontDestroyOnLoad()) old.emplace_back(r);
  for (const Weak<GameObject>& r : old)
    if (GameObject* g = r.get()) ctx_.DestroyNow(g);

  // Index, name, settings and start time change before the new roots enter the world, so
  // EnterWorld, the systems and the sceneLoaded listeners find the new scene's values in place.
  // Systems are told before the listeners.
  ++index_;
  active_ = std::string(name);
  const nlohmann::json* settings = JsonFind(doc, "settings");
  // A scene without settings gets an empty object, so the previous scene's values do not carry
  // over.
  settings_ = settings ? *settings : nlohmann::json::object();
  ctx_.time().sceneStartTime = ctx_.time().time;
  for (GameObject* r : roots) ctx_.EnterWorld(r, index_);
  ctx_.log().Debug("Scene loaded: " + active_);
  for (auto* s : ctx_.systems_) s->OnSceneLoaded();
  ctx_.sceneLoaded.Raise(active_);
  return true;
}

}  // namespace roost
