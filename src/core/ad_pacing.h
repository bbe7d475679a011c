#pragma once
// The pacing of full-screen advertisements as the result tables ask for it
// at the end of a match. The ad controller registers itself for its game;
// until one does, every request is dropped.

namespace roost {

class AdPacing {
 public:
  virtual ~AdPacing() = default;
  // An interstitial, when the pause since the last advertisement allows it.
  virtual void ShowAdsOnGameFinished(float delay) = 0;
  // The same pause rule, before a main-menu button opens its screen.
  virtual void ShowAdsOnMenuBtnsClick() {}

  // The pacer of the current game, or one that does nothing.
  static AdPacing& Current();
  // The pacer stays registered until it unregisters itself (before it goes).
  static void Register(AdPacing* pacer);
  static void Unregister(AdPacing* pacer);
};

}  // namespace roost
