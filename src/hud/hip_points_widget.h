#pragma once
// The local player's health bar at the bottom of the screen: a bar over a
// dark back that shortens, and turns orange and then red, as health drops,
// with the hit points written on it.

#include "match/hud_link.h"
#include "platform/engine/component.h"
#include "platform/engine/sequence.h"

namespace roost {

class Image;
class RectTransform;
class Text;

class HipPointsWidget : public Component, public IHealthBar {
  ROOST_COMPONENT(HipPointsWidget)

 public:
  RectTransform* darkBack = nullptr;
  Image* line = nullptr;
  Text* valueLabel = nullptr;
  Color fullColor{0.1f, 0.9f, 0.0f, 1.0f};
  Color halfColor{0.9f, 0.6f, 0.0f, 1.0f};
  Color lowColor{0.9f, 0.0f, 0.0f, 1.0f};
  static void Describe(TypeBuilder<HipPointsWidget>& t);

  // 1 / the local player's maximum health, -1 until the first update.
  float inversMaxHp = -1.0f;

  static HipPointsWidget* instance();
  // The bar's colour for a share of full health.
  Color ColorFor(float fraction) const;

  // IHealthBar
  void UpdateHP(float hp) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Sequence ShowFullWhenReady();
};

}  // namespace roost
