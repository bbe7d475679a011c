#pragma once
// A vehicle's floating health bar with its name. The vehicle's controller
// tells it its health; when the vehicle offers its health itself (an
// IHudVehicle on the object or a parent), the bar also follows it on its
// own.

#include <string>

#include "match/hud_link.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Image;
class Text;

class HUDInfo : public Component, public IVehicleHealthView {
  ROOST_COMPONENT(HUDInfo)

 public:
  Text* item_name = nullptr;
  Image* armorCountImage = nullptr;
  static void Describe(TypeBuilder<HUDInfo>& t);

  static Color ColorFor(float fraction);

  // IVehicleHealthView
  void UpdateView(float curHP, float maxHP) override;
  void SetName(const std::string& name) override;
  void Show(bool show) override;

  void Awake() override;
  void LateUpdate() override;

 private:
  Weak<Component> vehicle_;
  float shownHP_ = -1.0f, shownMax_ = -1.0f;
  float width_ = 0.0f;
};

}  // namespace roost
