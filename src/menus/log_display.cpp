/*
 * Collects log lines through a listener and joins them into one label text. Add only stores a line
 * and sets dirty_; LateUpdate does the costlier joining.
 */
#include "menus/log_display.h"

#include <algorithm>

#include "core/game_settings.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(LogDisplay)

void LogDisplay::Describe(TypeBuilder<LogDisplay>& t) {
  t.Field("label", &LogDisplay::label)
      .Field("maxLines", &LogDisplay::maxLines)
      .Field("developmentOnly", &LogDisplay::developmentOnly);
}

void LogDisplay::Awake() {
  if (developmentOnly && !context().Get<GameSettings>().isDevelopmentBuild) {
    gameObject().SetActive(false);
    // No listener is added on this path, so listener_ stays 0 and no lines are gathered.
    return;
  }
  listener_ = context().log().AddListener([this](LogLevel, std::string_view line) { Add(line); });
}

void LogDisplay::Add(std::string_view line) {
  // Copies the text into the deque, so the caller's view need not outlive the call. The trim below
  // keeps at least one line, even with maxLines at 0 or less.
  lines_.emplace_back(line);
  while (static_cast<int>(lines_.size()) > std::max(1, maxLines)) lines_.pop_front();
  dirty_ = true;
}

// Once a frame, however many lines came in.
void LogDisplay::LateUpdate() {
  if (!dirty_ || !label) return;
  dirty_ = false;
  std::string text;
  for (const std::string& l : lines_) {
    if (!text.empty()) text += '\n';
    text += l;
  }
  label->text = std::move(text);
}

void LogDisplay::OnDestroy() {
  // The listener captures this component and has to go with it.
  if (listener_) context().log().RemoveListener(listener_);
}

}  // namespace roost
