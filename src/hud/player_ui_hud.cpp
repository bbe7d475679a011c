/*
 * Turns the values handed to one label into its text, colours, bar position and world point. Awake
 * stores the health line's authored width, which UpdateHP_K scales its shift by, and SetName
 * stores the measured name width for callers that read it each frame.
 */
#include "hud/player_ui_hud.h"

#include "character/character_motor.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayerUIHUD)

void PlayerUIHUD::Describe(TypeBuilder<PlayerUIHUD>& t) {
  t.Field("playerName", &PlayerUIHUD::playerName).Field("hpLine", &PlayerUIHUD::hpLine);
}

RectTransform* PlayerUIHUD::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void PlayerUIHUD::Awake() {
  if (hpLine)
    if (auto* r = hpLine->rectTransform()) lineWidth_ = r->sizeDelta.x;
}

void PlayerUIHUD::SetTarget(GameObject* target, const vec3& offset) {
  target_ = target;
  offset_ = offset;
}

vec3 PlayerUIHUD::TargetPoint() const {
  GameObject* t = target_.get();
  // A target that is gone gives the world origin, so target() has to be asked to tell the two
  // apart.
  return t ? t->transform().position() + offset_ : vec3(0.0f);
}

void PlayerUIHUD::UpdateHP_K(float k) {
  // The width is -1 until Awake has read it, and health updates before that are dropped.
  if (!hpLine || lineWidth_ < 0.0f) return;
  RectTransform* r = hpLine->rectTransform();
  // With a width of 200, k = 0.25 puts the line at -150 and k = 1 at 0; k is not clamped.
  r->anchoredPosition.x = (k - 1.0f) * lineWidth_;
}

void PlayerUIHUD::ShowHPLine(bool show) {
  if (!hpLine) return;
  Transform* row = hpLine->transform().parent();
  // The label's own object is never taken as the row, since switching it off would hide the name
  // too.
  GameObject& g = row && row != &transform() ? row->gameObject() : hpLine->gameObject();
  if (g.activeSelf() != show) g.SetActive(show);
}

void PlayerUIHUD::SetTeam(const Color& teamColor) {
  if (playerName) playerName->color = teamColor;
  if (hpLine) hpLine->color = teamColor;
}

void PlayerUIHUD::SetName(const std::string& name) {
  if (!playerName) return;
  // The outline copies beside the name say the same.
  if (Transform* parent = playerName->transform().parent())
    for (Transform* sibling : parent->children())
      if (auto* t = sibling->gameObject().GetComponent<Text>();
          t && sibling->gameObject().name.rfind("Outline", 0) == 0)
        t->SetText(name);
  playerName->SetText(name);
  // Labels are spread every frame by this width; laying the text out is
  // kept to the moment it changes.
  nameWidth_ = playerName->PreferredWidth();
}

}  // namespace roost
