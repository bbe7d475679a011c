#pragma once
// Keeps at most one of its toggles on (and, unless switching off is allowed,
// exactly one once any was on).

#include <vector>

#include "platform/engine/component.h"

namespace roost {

class Toggle;

class ToggleGroup : public Component {
  ROOST_COMPONENT(ToggleGroup)

 public:
  bool allowSwitchOff = false;
  static void Describe(TypeBuilder<ToggleGroup>& t);

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }
  void SetAllTogglesOff(bool notify = true);

  void Start() override;

  // Toggle use.
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyToggleOn(Toggle* on, bool notify);

 private:
  void EnsureValidState();
  std::vector<Toggle*> toggles_;
};

}  // namespace roost
