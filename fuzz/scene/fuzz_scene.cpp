// Scene and template documents are data files anyone can edit: whatever they
// hold, a load either builds the scene or fails with an error and leaves the
// current scene as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/core_types.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"

using namespace roost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterCoreTypes(), true);
  (void)registered;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
  if (doc.is_discarded()) return 0;

  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.scenes().LoadSceneFromJson("Base", nlohmann::json::parse(R"({"objects":[{"name":"Keep"}]})"));
  // The same document as a scene, and as a template instantiated twice.
  if (!ctx.scenes().LoadSceneFromJson("Fuzz", doc, "fuzz.json")) {
    if (!ctx.Find("Keep")) std::abort();  // a failed load must keep the old scene
  }
  ctx.templates().Register("T", doc);
  ctx.Instantiate("T");
  ctx.Instantiate("T");
  ctx.StepFrames(2);
  return 0;
}
