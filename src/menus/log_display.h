#pragma once
// The console in the menu: the last `maxLines` lines of the game's log in a
// label, oldest first. Older lines are dropped, so a long session never grows
// the label. Shown in development builds only unless told otherwise.

#include <deque>
#include <string>

#include "platform/engine/component.h"

namespace roost {

class Text;

class LogDisplay : public Component {
  ROOST_COMPONENT(LogDisplay)

 public:
  Text* label = nullptr;
  int maxLines = 12;
  bool developmentOnly = true;
  static void Describe(TypeBuilder<LogDisplay>& t);

  const std::deque<std::string>& lines() const { return lines_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Add(std::string_view line);
  std::deque<std::string> lines_;
  int listener_ = 0;
  bool dirty_ = false;
};

}  // namespace roost
