/*
 * Shows short messages in a label and wipes them by a timer. The static Log writes to the console
 * first, then passes the text to the registered instance, if there is one.
 */
#include "menus/game_message_logger.h"

#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameMessageLogger)

void GameMessageLogger::Describe(TypeBuilder<GameMessageLogger>& t) {
  t.Field("label", &GameMessageLogger::label).Method("Clear", &GameMessageLogger::Clear);
}

GameMessageLogger* GameMessageLogger::instance() { return Instance<GameMessageLogger>::Get(); }

void GameMessageLogger::Log(const std::string& msg) {
  Context::Current().log().Info(msg);
  if (GameMessageLogger* l = instance()) l->LogMessage(msg);
}

void GameMessageLogger::Awake() {
  Instance<GameMessageLogger>::Set(this);
  if (label) label->SetText("");
}

void GameMessageLogger::OnDestroy() { Instance<GameMessageLogger>::Clear(this); }

void GameMessageLogger::LogMessage(const std::string& msg) {
  if (label) label->SetText(msg);
  // Without this the old timer would cut the new message short: one sent 2 s after another would
  // vanish after 1 s instead of 3.
  CancelInvoke("Clear");
  Invoke("Clear", kShowSeconds);
}

void GameMessageLogger::Clear() {
  if (label) label->SetText("");
}

}  // namespace roost
