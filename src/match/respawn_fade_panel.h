#pragma once
// The white flash over the screen when the local character comes back: up
// to 0.75 opacity in 0.6 s, then after 0.9 s down to nothing in 0.3 s.

#include "platform/engine/component.h"
#include "platform/engine/tween.h"

namespace roost {

class Image;

class RespawnFadePanel : public Component {
  ROOST_COMPONENT(RespawnFadePanel)

 public:
  Image* image = nullptr;  // the image on this object when not set
  static void Describe(TypeBuilder<RespawnFadePanel>& t);

  void Show();

 private:
  Image* Target();
  Sequence FadeOut();
  TweenId fadeIn_ = 0;
  TweenId fadeOut_ = 0;
};

}  // namespace roost
