#pragma once
// The base of every menu screen: a panel the screen manager shows and hides.
// Showing activates the panel, puts it back at its place and runs OnShow;
// hiding deactivates it and runs OnHide. The back button returns to the
// screen that was current before this one.

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class BaseScreen : public Component {
  ROOST_COMPONENT(BaseScreen)

 public:
  static void Describe(TypeBuilder<BaseScreen>& t);

  bool isActive = false;
  Weak<BaseScreen> previousScreen;

  // Set-up once, when the screen's object is created.
  virtual void Init() {}
  virtual void MoveToPreviousScreen();
  virtual void MoveToNextScreen() {}
  virtual void OnBackButtonClick();
  virtual void OnShow();
  virtual void OnHide();
  virtual void Show();
  virtual void Hide();

  void Awake() override;
};

// Declares the base's named methods for a screen's own type description.
template <class T>
void DescribeScreen(TypeBuilder<T>& t) {
  t.Method("Show", &T::Show).Method("Hide", &T::Hide).Method("OnBackButtonClick", &T::OnBackButtonClick);
}

}  // namespace roost
