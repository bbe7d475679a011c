// The game client: reads the command line, makes the one context of this
// process, loads the start scene and runs the frame loop until the player
// quits or a --seconds / --frames limit is reached.

#include <chrono>
#include <filesystem>
#include <thread>

#include "app_options.h"
#include "platform/engine/context.h"
#include "core/core_types.h"
#include "core/game_settings.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/scene_manager.h"
#include "platform/store/preference_store.h"

namespace {

roost::LogLevel ParseLevel(const std::string& s) {
  if (s == "debug") return roost::LogLevel::Debug;
  if (s == "warning") return roost::LogLevel::Warning;
  if (s == "error") return roost::LogLevel::Error;
  if (s == "off") return roost::LogLevel::Off;
  return roost::LogLevel::Info;
}

}  // namespace

int main(int argc, char** argv) {
  roost::AppOptions opt;
  if (int code = roost::ParseAppOptions(argc, argv, opt); code >= 0) return code;

  std::error_code ec;
  std::filesystem::create_directories(opt.dataDir, ec);

  roost::ContextOptions co;
  co.contentDir = opt.contentDir;
  co.dataDir = opt.dataDir;
  co.headless = opt.headless;
  co.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  roost::Context ctx(co);
  ctx.log().SetLevel(ParseLevel(opt.logLevel));
  if (ec) ctx.log().Warning("Cannot create the data folder " + opt.dataDir + ": " + ec.message());
  if (!opt.headless) ctx.log().Info("No window back end in this build yet: running headless");

  roost::RegisterCoreTypes();
  ctx.Get<roost::GameSettings>().isDevelopmentBuild = opt.dev;
  ctx.Get<roost::Analytics>().SetFolder(opt.dataDir);
  roost::PreferenceStore& prefs = ctx.Get<roost::PreferenceStore>();
  prefs.SetWarningSink([&ctx](std::string_view line) { ctx.log().Warning(line); });
  prefs.Open(opt.dataDir);

  if (!ctx.scenes().LoadScene(opt.scene)) return 1;

  // Frames at 60 per second of wall time; a slow frame passes its real
  // length so game time keeps up.
  using clock = std::chrono::steady_clock;
  const auto frame = std::chrono::microseconds(16667);
  auto last = clock::now();
  auto next = last + frame;
  long frames = 0;
  while (!ctx.quitRequested()) {
    std::this_thread::sleep_until(next);
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    next += frame;
    if (next < now) next = now + frame;
    ctx.Step(dt);
    ++frames;
    if (opt.frames > 0 && frames >= opt.frames) break;
    if (opt.seconds > 0 && ctx.time().unscaledTime >= opt.seconds) break;
  }
  ctx.log().Info("Ran " + std::to_string(frames) + " frames");
  prefs.Close();
  return 0;
}
