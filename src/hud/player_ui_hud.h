#pragma once
// One floating label: a name in its team's colour over a health line that
// slides left as health drops. It follows a point of a player or a vehicle;
// the HUD manager places it on screen every frame.

#include <cstdint>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class CharacterMotor;
class Image;
class RectTransform;
class Text;

class PlayerUIHUD : public Component {
  ROOST_COMPONENT(PlayerUIHUD)

 public:
  Text* playerName = nullptr;
  Image* hpLine = nullptr;  // inside a row object that ShowHPLine switches
  static void Describe(TypeBuilder<PlayerUIHUD>& t);

  // The view id of the player or vehicle the label belongs to.
  int32_t id = 0;
  // Set for a player's label; a vehicle's label has none.
  Weak<CharacterMotor> player;
  bool forPlayer = false;
  // Who the label is for, compared by address only: a player that leaves
  // may already be gone when the leave is told.
  const void* owner = nullptr;

  RectTransform* rectTransform() const;
  // The point followed: a pivot object, or an object and a height above it.
  void SetTarget(GameObject* target, const vec3& offset);
  GameObject* target() const { return target_.get(); }
  vec3 TargetPoint() const;

  // k = health / maximum health.
  void UpdateHP_K(float k);
  void ShowHPLine(bool show);
  void SetTeam(const Color& teamColor);
  void SetName(const std::string& name);
  // The name's width as drawn, measured when it is set (0: no name).
  float nameWidth() const { return nameWidth_; }

  void Awake() override;

 private:
  Weak<GameObject> target_;
  vec3 offset_{0.0f};
  float lineWidth_ = -1.0f;
  float nameWidth_ = 0.0f;
};

}  // namespace roost
