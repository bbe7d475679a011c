/*
 * Opens an SDL window with an OpenGL context and drives the game one frame at a time. Create
 * builds the window, the context and the renderer in that order, and the destructor of Impl takes
 * them down in reverse. RunFrame handles events, applies what the game asked of the window, steps
 * the context, draws the interface, takes a due screenshot and presents. The sizes kept in Impl
 * and the context's screen are both refreshed by UpdateScreen.
 */
#include "platform/render/window.h"

#include <utility>

#include <SDL.h>

#include "platform/engine/context.h"
#include "platform/render/bitmap.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_system.h"

namespace roost {

// Create fills this in step by step and the destructor tests each handle, so an early return from
// Create releases just what was made by then.
struct Window::Impl {
  Context* ctx = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  GlRenderer* renderer = nullptr;  // owned by the render system
  std::function<void(const SDL_Event&)> onEvent;
  std::function<void(Renderer&)> drawUi;
  std::string screenshotPath;
  double screenshotTime = -1.0;  // < 0: on the next frame when a path is set
  bool quitAfterShot = false;
  bool shotWritten = false;
  Uint64 lastCounter = 0;
  int pixelWidth = 1, pixelHeight = 1, pointWidth = 1, pointHeight = 1;

  // Needs the renderer to be set, since it passes the new size on. Sizes are kept at 1 or more, so
  // a reported 0 cannot reach code that divides by them, and the dpi keeps its earlier value when
  // SDL cannot tell it.
  void UpdateScreen() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    pixelWidth = std::max(1, w);
    pixelHeight = std::max(1, h);
    SDL_GetWindowSize(window, &w, &h);
    pointWidth = std::max(1, w);
    pointHeight = std::max(1, h);
    Screen& s = ctx->screen();
    s.width = pixelWidth;
    s.height = pixelHeight;
    s.fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) s.dpi = ddpi;
    renderer->SetSurfaceSize(s.width, s.height);
  }

  // The path is cleared whether or not the write worked, so a request is tried once, and the quit
  // follows a failure too. An empty error means ReadPixels failed, because then WritePngFile never
  // ran.
  void Shoot() {
    Bitmap img;
    std::string error;
    shotWritten = renderer->ReadPixels(img) && WritePngFile(screenshotPath, img, error);
    if (shotWritten)
      ctx->log().Info("Screenshot written to " + screenshotPath);
    else
      ctx->log().Error("Screenshot failed: " + (error.empty() ? std::string("cannot read pixels") : error));
    screenshotPath.clear();
    if (quitAfterShot) ctx->Quit();
  }

  ~Impl() {
    // The renderer's GL objects go while its context still exists.
    if (ctx && renderer) {
      // Another window's context may be current.
      SDL_GL_MakeCurrent(window, gl);
      RenderSystem::For(*ctx).SetRenderer(nullptr);
    }
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<Window> Window::Create(Context& ctx, const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ctx.log().Error(std::string("No window: ") + SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->ctx = &ctx;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl->window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!impl->window) {
    ctx.log().Error(std::string("No window: ") + SDL_GetError());
    return nullptr;
  }
  impl->gl = SDL_GL_CreateContext(impl->window);
  if (!impl->gl) {
    ctx.log().Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  // The swap interval applies to the current context, and the renderer's GL calls need one as
  // well.
  SDL_GL_MakeCurrent(impl->window, impl->gl);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  std::string error;
  auto renderer = GlRenderer::Create(error);
  if (!renderer) {
    ctx.log().Error("No renderer: " + error);
    return nullptr;
  }
  // The plain pointer is taken before the move hands ownership to the render system. UpdateScreen
  // uses it, so it comes after.
  impl->renderer = renderer.get();
  RenderSystem::For(ctx).SetRenderer(std::move(renderer));
  impl->UpdateScreen();
  impl->lastCounter = SDL_GetPerformanceCounter();
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
Window::~Window() = default;

// Measures from the counter left by the previous frame, or by Create for the first one.
bool Window::RunFrame() {
  Uint64 now = SDL_GetPerformanceCounter();
  float dt = static_cast<float>(static_cast<double>(now - impl_->lastCounter) /
                                static_cast<double>(SDL_GetPerformanceFrequency()));
  return RunFrame(dt);
}

bool Window::RunFrame(float dt) {
  Impl& m = *impl_;
  Context& ctx = *m.ctx;
  // Set for fixed steps as well, so a measured frame after them counts only the time since the
  // last one.
  m.lastCounter = SDL_GetPerformanceCounter();
  SDL_GL_MakeCurrent(m.window, m.gl);

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) ctx.Quit();
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
         e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED))
      m.UpdateScreen();
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullScreen();
    if (m.onEvent) m.onEvent(e);
  }
  // A quit raised by an event ends the loop before the step, so nothing more is drawn and a
  // pending screenshot is not taken.
  if (ctx.quitRequested()) return false;

  // The game asks for the pointer while the mouse steers the view.
  if (ctx.screen().cursorLocked != (SDL_GetRelativeMouseMode() == SDL_TRUE))
    SDL_SetRelativeMouseMode(ctx.screen().cursorLocked ? SDL_TRUE : SDL_FALSE);
  // The request is taken and reset to -1 in one go, so it acts once: 1 means full screen, 0
  // windowed, a negative value no request.
  if (const int want = std::exchange(ctx.screen().fullScreenRequest, -1); want >= 0) SetFullScreen(want == 1);
  ctx.Step(dt);  // the render system draws the scene at the end of the frame
  if (m.drawUi) m.drawUi(*m.renderer);
  // Comes after the interface, so the picture includes it, and before the swap, after which the
  // back buffer's content is undefined. The 1e-9 lets a game time that rounding left just under
  // the target still count; a time of -1 is due at once.
  if (!m.screenshotPath.empty() && ctx.time().time + 1e-9 >= m.screenshotTime) m.Shoot();
  SDL_GL_SwapWindow(m.window);
  return !ctx.quitRequested();
}

void Window::SetEventHandler(std::function<void(const SDL_Event&)> handler) { impl_->onEvent = std::move(handler); }
void Window::SetUiDrawer(std::function<void(Renderer&)> drawer) { impl_->drawUi = std::move(drawer); }

void Window::SetFullScreen(bool on) {
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  impl_->UpdateScreen();
}
void Window::ToggleFullScreen() { SetFullScreen(!fullScreen()); }
// The desktop full screen flag contains this bit, so the test holds for both kinds of full screen.
bool Window::fullScreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0; }
int Window::width() const { return impl_->pixelWidth; }
int Window::height() const { return impl_->pixelHeight; }
int Window::pointWidth() const { return impl_->pointWidth; }
int Window::pointHeight() const { return impl_->pointHeight; }

// There is one pending request: this replaces a timed one, along with its wish to quit.
void Window::RequestScreenshot(std::string path) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotTime = -1.0;
  impl_->quitAfterShot = false;
  impl_->shotWritten = false;
}

// Resets the written flag, so screenshotWritten speaks of this request and stays false until it
// has been carried out.
void Window::ScreenshotAt(double seconds, std::string path, bool quitAfter) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotTime = seconds;
  impl_->quitAfterShot = quitAfter;
  impl_->shotWritten = false;
}

bool Window::screenshotWritten() const { return impl_->shotWritten; }
Renderer& Window::renderer() { return *impl_->renderer; }
Context& Window::context() { return *impl_->ctx; }

}  // namespace roost
