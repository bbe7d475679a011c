/*
 * Fades an image in and out again through two tweens, the second started by a sequence that waits
 * in between. Show may be called during a running flash: it first settles the old tweens and
 * sequence, then starts over.
 */
#include "match/respawn_fade_panel.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"

namespace roost {

ROOST_COMPONENT_IMPL(RespawnFadePanel)

void RespawnFadePanel::Describe(TypeBuilder<RespawnFadePanel>& t) {
  t.Field("image", &RespawnFadePanel::image).Method("Show", &RespawnFadePanel::Show);
}

Image* RespawnFadePanel::Target() { return image ? image : gameObject().GetComponent<Image>(); }

void RespawnFadePanel::Show() {
  TweenRunner& tweens = context().tweens();
  // A running fade ends first (its completion may hide the panel).
  for (TweenId* id : {&fadeIn_, &fadeOut_}) {
    if (*id && tweens.IsRunning(*id)) tweens.Finish(*id);
    *id = 0;
  }
  // A FadeOut still waiting from an earlier call would otherwise cut the new flash short.
  StopAllSequences();
  gameObject().SetActive(true);
  Image* img = Target();
  if (!img) return;
  // Starts from the image's present opacity, not from zero.
  fadeIn_ = tweens.Float(&gameObject(), img->color.w, 0.75f, 0.6f, [img](float a) { img->color.w = a; });
  StartSequence(FadeOut());
}

Sequence RespawnFadePanel::FadeOut() {
  // The wait runs alongside the 0.6 s fade-in, so full opacity holds for about 0.3 s.
  co_await WaitSeconds{0.9f};
  Image* img = Target();
  if (!img) co_return;
  TweenOptions o;
  o.onComplete = [this] { gameObject().SetActive(false); };
  fadeOut_ = context().tweens().Float(
      &gameObject(), img->color.w, 0.0f, 0.3f, [img](float a) { img->color.w = a; }, std::move(o));
}

}  // namespace roost
