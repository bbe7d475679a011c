// The game client: reads the command line, makes the one context of this
// process, loads the start scene and runs the frame loop in a window (or
// headless) until the player quits or a --seconds / --frames limit is
// reached.

#include <chrono>
#include <filesystem>
#include <thread>

#include "app_options.h"
#include "boot/game_boot.h"
#include "camera_input/car_or_player_switcher.h"
#include "frame_trace.h"
#include "game_start.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/input/sdl_gamepad.h"
#include "platform/input/sdl_input.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"

namespace {

roost::LogLevel ParseLevel(const std::string& s) {
  if (s == "debug") return roost::LogLevel::Debug;
  if (s == "warning") return roost::LogLevel::Warning;
  if (s == "error") return roost::LogLevel::Error;
  if (s == "off") return roost::LogLevel::Off;
  return roost::LogLevel::Info;
}

// Switches the match to the third-person camera once, when --view third asks
// for it and the local character and its cameras are there.
struct StartView {
  bool done = false;
  int framesWithPlayer = 0;
};

void ApplyStartView(const roost::AppOptions& opt, roost::Context& ctx) {
  StartView& v = ctx.Get<StartView>();
  bool& done = v.done;
  int& framesWithPlayer = v.framesWithPlayer;
  if (done || opt.view != "third") return;
  roost::GameController* gc = roost::GameController::instance(ctx);
  roost::CarOrPlayerSwitcher* sw = roost::CarOrPlayerSwitcher::instance(ctx);
  if (!gc || !gc->ourPlayer() || !sw) return;
  // A few frames in, the first-person camera has started and said so.
  if (++framesWithPlayer < 5) return;
  roost::ContextScope scope(ctx);
  if (gc->cameraMode != roost::CameraMode::TPS) sw->TottleCameras();
  done = true;
}

// A screenshot run ends once the picture is written, so --seconds only says
// when to take it.
bool LimitReached(const roost::AppOptions& opt, roost::Context& ctx, long frames) {
  if (opt.frames && frames >= *opt.frames) return true;
  return opt.seconds && opt.screenshot.empty() && ctx.time().unscaledTime >= *opt.seconds;
}

// Frames at 60 per second of wall time; a slow frame passes its real length
// so game time keeps up.
long RunHeadless(const roost::AppOptions& opt, roost::Context& ctx, roost::FrameTrace& trace) {
  using clock = std::chrono::steady_clock;
  const auto frame = std::chrono::microseconds(16667);
  auto last = clock::now();
  auto next = last + frame;
  long frames = 0;
  while (!ctx.quitRequested() && !LimitReached(opt, ctx, frames)) {
    std::this_thread::sleep_until(next);
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    next += frame;
    if (next < now) next = now + frame;
    ctx.Step(dt);
    ++frames;
    ApplyStartView(opt, ctx);
    trace.Record(ctx, frames, 0, 0);
  }
  return frames;
}

long RunWindowed(const roost::AppOptions& opt, roost::Context& ctx, roost::Window& window, roost::FrameTrace& trace) {
  roost::Input& input = ctx.Get<roost::Input>();
  roost::UiSystem& ui = ctx.Get<roost::UiSystem>();
  roost::Gamepad& pad = ctx.Get<roost::Gamepad>();
  if (!roost::StartSdlGamepads()) ctx.log().Info("No gamepad support here; keyboard, mouse and touch only");
  window.SetEventHandler([&input, &pad, &window](const SDL_Event& e) {
    if (roost::FeedSdlGamepadEvent(pad, e)) return;
    roost::FeedSdlEvent(input, e, {window.pointWidth(), window.pointHeight(), window.width(), window.height()});
  });
  roost::DrawUiInWindow(window, ui);
  if (!opt.screenshot.empty()) window.ScreenshotAt(opt.seconds.value_or(0.0), opt.screenshot);
  long frames = 0;
  while (!LimitReached(opt, ctx, frames) && window.RunFrame()) {
    ++frames;
    ApplyStartView(opt, ctx);
    trace.Record(ctx, frames, window.pointWidth(), window.pointHeight());
  }
  if (!opt.screenshot.empty() && !window.screenshotWritten()) ctx.log().Error("The screenshot was not written");
  return frames;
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

  std::unique_ptr<roost::Window> window;
  if (!opt.headless) {
    window = roost::Window::Create(ctx, {.width = opt.width, .height = opt.height, .fullScreen = opt.fullscreen});
    if (!window && !opt.screenshot.empty()) return 1;
    if (!window) ctx.log().Warning("No window could be opened: running headless");
  }

  if (!roost::StartGame(ctx, opt)) return 1;
  roost::FrameTrace trace;
  if (!opt.traceFile.empty()) {
    std::string error;
    if (!trace.Open(opt.traceFile, error)) {
      ctx.log().Error(error);
      return 1;
    }
  }

  const long frames = window ? RunWindowed(opt, ctx, *window, trace) : RunHeadless(opt, ctx, trace);
  ctx.log().Info("Ran " + std::to_string(frames) + " frames");
  roost::ShutdownGame(ctx);
  const bool shotFailed = window && !opt.screenshot.empty() && !window->screenshotWritten();
  return shotFailed ? 1 : 0;
}
