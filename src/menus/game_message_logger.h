#pragma once
// The menu's one-line message area: a message shows for 3 seconds, and a new
// one replaces it and starts the 3 seconds again. Features still to come
// tell the player so here.

#include <string>

#include "platform/engine/component.h"

namespace roost {

class Text;

class GameMessageLogger : public Component {
  ROOST_COMPONENT(GameMessageLogger)

 public:
  static constexpr float kShowSeconds = 3.0f;
  Text* label = nullptr;
  static void Describe(TypeBuilder<GameMessageLogger>& t);

  static GameMessageLogger* instance();
  // Shows the message through the menu's logger; only the console log when
  // the scene has none.
  static void Log(const std::string& msg);

  void LogMessage(const std::string& msg);
  void Clear();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace roost
