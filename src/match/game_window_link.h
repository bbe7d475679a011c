#pragma once
// What the match, the character and the chat show on the game window. The
// window registers itself while it exists (GameWindowLink::Set, cleared with
// Set(nullptr) when it goes); without one these calls are skipped, so a
// headless match runs the same logic with nothing to show.

#include <array>
#include <string>

#include "platform/engine/mathf.h"

namespace roost {

class Context;

class IGameWindow {
 public:
  virtual ~IGameWindow() = default;
  virtual void SetChatStrings(const std::array<std::string, 5>& lines) = 0;
  virtual void ShowGetInButton(bool show) = 0;
  virtual void ShowUseButton(bool show) = 0;
  virtual void RefreshHealth(float hitPoints, int maxHitPoints) = 0;
  virtual void SetJetpackFuel(float fill) = 0;
  // The one-line on-screen message ("Fuel have ended!").
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void HideWaitingPanel() {}
  virtual void RefreshKillCounter() {}
  // The aim cross in screen pixels; false when the window has none.
  virtual bool AimCrossScreenPoint(vec2&) { return false; }
  // The current weapon's rounds, the grenades carried, the crosshair and
  // the sniper button of the current weapon. A negative count hides the
  // counter (a weapon that spends no rounds).
  virtual void SetAmmo(int) {}
  virtual void SetGrenades(int, int, int) {}
  virtual void ShowCrosshair(bool) {}
  virtual void ShowSniperButton(bool) {}
};

struct GameWindowLink {
  IGameWindow* window = nullptr;
  static IGameWindow* Get();
  static IGameWindow* Get(Context& ctx);
  static void Set(IGameWindow* w);
};

}  // namespace roost
