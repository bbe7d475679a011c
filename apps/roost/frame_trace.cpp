/*
 * Writes what the player sees as JSON lines, one for each change. Record runs after every frame:
 * it gathers the scene, screen, pointer, camera and buttons into one text and compares it with the
 * last one written. Only when they differ does it put the frame number and time in front and write
 * the line. Open must have succeeded first; until then Record does nothing.
 */
#include "frame_trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "hud/game_window.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene_manager.h"
#include "platform/json/json_writer.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "screens/base_screen.h"
#include "screens/screen_manager.h"

namespace roost {

namespace {

// Walks up the parents from g, counting g itself. A null g, as when a raycast hits nothing, gives
// false.
bool IsWithin(const GameObject* g, const GameObject* ancestor) {
  for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == ancestor) return true;
  return false;
}

void WriteButtons(JsonWriter& w, Context& ctx, int pointWidth, int pointHeight) {
  UiSystem& ui = ctx.Get<UiSystem>();
  const Screen& screen = ctx.screen();
  // From pixels to window points: 1280 points over 2560 pixels give 0.5. Without a window the
  // scale is 1 and positions stay in pixels.
  const float sx = pointWidth > 0 ? static_cast<float>(pointWidth) / static_cast<float>(screen.width) : 1.0f;
  const float sy = pointHeight > 0 ? static_cast<float>(pointHeight) / static_cast<float>(screen.height) : 1.0f;
  w.Key("buttons").BeginArray();
  for (const UiElement& e : ui.elements()) {
    Graphic* graphic = e.graphic.get();
    RectTransform* rect = e.rect.get();
    if (!graphic || !rect) continue;
    GameObject& g = graphic->gameObject();
    // Looked up on the graphic's own object, so a label on a child object does not list its button
    // again.
    Button* b = g.GetComponent<Button>();
    if (!b || !b->IsInteractable()) continue;
    const vec2 centre = rect->screenCenter();
    // Hidden behind another element, a click would not reach it.
    if (!IsWithin(ui.Raycast(centre), &g)) continue;
    const Text* label = g.GetComponentInChildren<Text>();
    w.BeginObject().Member("name", std::string_view(g.name)).Member("text", label ? std::string_view(label->text) : "");
    w.Member("x", static_cast<int>(std::lround(centre.x * sx)));
    // Screen y grows upwards but the trace counts from the top: at height 720 and scale 1, a
    // centre at 80 is written as 640.
    w.Member("y", static_cast<int>(std::lround((static_cast<float>(screen.height) - centre.y) * sy)));
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace

FrameTrace::~FrameTrace() {
  if (file_) std::fclose(file_);
}

bool FrameTrace::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) error = "Cannot write the trace file " + path + ": " + std::strerror(errno);
  return file_ != nullptr;
}

void FrameTrace::Record(Context& ctx, long frame, int pointWidth, int pointHeight) {
  if (!file_) return;
  ContextScope scope(ctx);
  JsonWriter w;
  w.BeginObject();
  w.Member("scene", std::string_view(ctx.scenes().activeSceneName()));
  ScreenManager* screens = Instance<ScreenManager>::Get(ctx);
  BaseScreen* shown = screens ? screens->currentScreen.get() : nullptr;
  w.Member("screen",
           shown && shown->gameObject().activeInHierarchy() ? std::string_view(shown->gameObject().name) : "");
  GameWindow* hud = Instance<GameWindow>::Get(ctx);
  w.Member("paused", hud && hud->IsPaused());
  w.Member("cursorLocked", ctx.screen().cursorLocked);
  GameController* gc = GameController::instance(ctx);
  w.Member("player", gc && gc->ourPlayer());
  w.Key("yaw");
  if (Camera* cam = Camera::main(ctx)) {
    // Forward (0,0,1) gives 0 and (1,0,0) gives 90; the range is -180 to 180.
    const vec3 f = cam->transform().forward();
    // A tenth of a degree: finer changes are noise, not turning.
    w.Float(std::round(glm::degrees(std::atan2(f.x, f.z)) * 10.0f) / 10.0f);
  } else {
    w.Null();
  }
  w.Key("window").BeginArray().Int(pointWidth > 0 ? pointWidth : ctx.screen().width);
  w.Int(pointHeight > 0 ? pointHeight : ctx.screen().height).EndArray();
  WriteButtons(w, ctx, pointWidth, pointHeight);
  w.EndObject();
  // The frame and time must stay out of this text, or every frame would differ and write a line.
  if (w.text() == last_) return;
  last_ = w.text();
  JsonWriter head;
  head.BeginObject().Member("frame", static_cast<int64_t>(frame));
  head.Member("time", static_cast<float>(ctx.time().unscaledTime));
  // The head's closing brace is dropped so the state's members follow it.
  std::string line = head.text();
  line += ',';
  // The head was never ended, so it has no closing brace. Copying from index 1 skips the state's
  // opening brace, and the state's last brace closes the joined object.
  line.append(last_, 1, std::string::npos);
  line += '\n';
  std::fputs(line.c_str(), file_);
  // Flushed at once so a script following the file sees the change while the game runs.
  std::fflush(file_);
}

}  // namespace roost
