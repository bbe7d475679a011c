#pragma once
// The match panel of bodyguards: a call button that opens the list of the
// bought ones, a button per guard that calls it, and the called guard's
// badge that dismisses it. B on the desktop opens the list, or dismisses
// the guard there is.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Button;

class BodyguardsWidget : public Component {
  ROOST_COMPONENT(BodyguardsWidget)

 public:
  GameObject* callButton = nullptr;
  GameObject* scrollContent = nullptr;
  std::string bodyguardButtonPrefab;
  GameObject* scroll = nullptr;
  GameObject* currentBodyguardIcon = nullptr;
  static void Describe(TypeBuilder<BodyguardsWidget>& t);

  static BodyguardsWidget* instance();
  // The shop ids listed, in catalogue order.
  const std::vector<std::string>& listed() const { return listed_; }

  void OnClickMe();
  void CallGuard(const std::string& guardId);
  void CloseWidget();
  void DestroyCurrentBodyguard();
  // The desktop key.
  void OnKey();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void BuildList();
  bool HasGuard() const;
  std::vector<std::string> listed_;
};

}  // namespace roost
