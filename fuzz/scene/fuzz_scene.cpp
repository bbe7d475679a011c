// Scene and template documents are data files anyone can edit: whatever they
// hold, a load either builds the scene or fails with an error and leaves the
// current scene as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/core_types.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"

using namespace roost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterCoreTypes(), true);
  (void)registered;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  if (!ctx.scenes().LoadSceneFromText("Base", R"({"objects":[{"name":"Keep"}]})")) std::abort();
  // The same text as a template, as a scene whose objects use it, and as a
  // scene of its own.
  ctx.templates().RegisterText("T", text);
  if (!ctx.scenes().LoadSceneFromText("UsesT", R"({"objects":[{"name":"Keep"},{"template":"T"}]})")) {
    if (ctx.scenes().lastError().empty() || !ctx.Find("Keep")) std::abort();
  }
  if (!ctx.scenes().LoadSceneFromText("Fuzz", text, "fuzz.json")) {
    // A failed load must say why and keep the old scene.
    if (ctx.scenes().lastError().empty() || !ctx.Find("Keep")) std::abort();
  }
  ctx.Instantiate("T");
  ctx.Instantiate("T");
  ctx.StepFrames(2);
  return 0;
}
