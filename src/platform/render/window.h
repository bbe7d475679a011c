#pragma once
// The game's desktop window: SDL2 with an OpenGL 3.3 core context, resizable,
// vsync, F11 for full screen, closing it quits. It installs the GL renderer
// into the context's render system and keeps ctx.screen() current.
//
// The app's loop:
//   auto window = Window::Create(ctx, {.width = 1280, .height = 720});
//   window->SetEventHandler([&](const SDL_Event& e) {
//     FeedSdlEvent(input, e, {window->pointWidth(), window->pointHeight(), window->width(), window->height()});
//   });
//   window->SetUiDrawer([&](Renderer& r) { /* make the UI's ImGui context current */
//                                          r.DrawUi(ui.drawData()); });
//   window->ScreenshotAt(seconds, "shot.png");   // --screenshot / --seconds
//   while (window->RunFrame()) {}
// This header does not include SDL: SDL_Event is only declared.

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace roost {

class Context;
class Renderer;

struct WindowOptions {
  std::string title = "Roost";
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;  // for tests that only read pixels back
};

class Window {
 public:
  // Null (and a log line) when there is no display or no suitable GL.
  static std::unique_ptr<Window> Create(Context& ctx, const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // One frame: events, a step of the context by the measured frame time, the
  // interface on top, screenshot if due, present. False once the game quits.
  bool RunFrame();
  // The same with a fixed frame time (screenshots at an exact game time).
  bool RunFrame(float dt);

  // Called with every SDL event after the window's own handling.
  void SetEventHandler(std::function<void(const SDL_Event&)> handler);
  // Called after the scene is drawn and before the frame is shown.
  void SetUiDrawer(std::function<void(Renderer&)> drawer);

  void SetFullScreen(bool on);
  void ToggleFullScreen();
  bool fullScreen() const;
  int width() const;  // drawable pixels
  int height() const;
  // The window in points, the unit SDL reports the mouse in (fewer than the
  // pixels on a HiDPI display). Current while events are handled.
  int pointWidth() const;
  int pointHeight() const;

  // Writes the next drawn frame to a PNG.
  void RequestScreenshot(std::string path);
  // Writes the first frame drawn at or after `seconds` of game time to a PNG,
  // then (when `quitAfter`) asks the game to quit.
  void ScreenshotAt(double seconds, std::string path, bool quitAfter = true);
  // Whether the last screenshot was written.
  bool screenshotWritten() const;

  Renderer& renderer();
  Context& context();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace roost
