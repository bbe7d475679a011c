#pragma once
// The main menu's badge of progress: the level, the experience bar and the
// coin balance, redrawn whenever experience is awarded or the balance moves.
// The bar shows total experience over the current level's threshold.

#include <string>

#include "platform/engine/component.h"

namespace roost {

class Image;
class Text;

class PlayerLevelWidget : public Component {
  ROOST_COMPONENT(PlayerLevelWidget)

 public:
  Text* levelLabel = nullptr;
  Image* expBar = nullptr;   // a horizontal fill
  Text* expLabel = nullptr;  // "exp / threshold"
  Text* coinsLabel = nullptr;
  static void Describe(TypeBuilder<PlayerLevelWidget>& t);

  void Redraw();
  // exp / threshold, kept within 0..1.
  static float BarFill(int exp, int threshold);

  void Start() override;
  void OnDestroy() override;

 private:
  int expSub_ = 0;
  int coinsSub_ = 0;
};

}  // namespace roost
