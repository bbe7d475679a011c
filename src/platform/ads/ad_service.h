#pragma once
// The advertising service of a game: whether an advertisement is ready,
// showing an interstitial (the default placement), and showing a named
// placement that reports how it ended. There is no ad network to reach, so
// the service every context starts with is a local one that shows a
// full-screen card of the game's own; tests and other back ends install
// their own.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace roost {

class Context;
class Text;

enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

class AdService {
 public:
  virtual ~AdService() = default;
  // Empty placement: the default (interstitial) one.
  virtual bool IsReady(std::string_view placement = {}) = 0;
  virtual void Show() = 0;
  // Reports exactly once, on the main thread, unless the service goes first.
  virtual void Show(std::string_view placement, std::function<void(AdResult)> onResult) = 0;

  // The service of the context (the local card until another is installed).
  static AdService& For(Context& ctx);
  static void Install(Context& ctx, std::unique_ptr<AdService> service);
};

// The words on the local card. The game sets them in its interface language;
// the countdown shows the prefix and the seconds left ("Reward in 5").
struct AdCardTexts {
  std::string rewardedLine = "Watch to the end for coins";
  std::string interstitialLine = "Roosters. Rockets. Rumble.";
  std::string rewardIn = "Reward in ";
  std::string closesIn = "Closes in ";
};

// The game's own card: the title, a coloured picture and a countdown. A
// rewarded placement finishes when the countdown runs out and fails when the
// card is closed before; an interstitial can be closed at any time and
// closes itself at the end of the countdown.
class LocalAdService : public AdService {
 public:
  explicit LocalAdService(Context& ctx) : ctx_(ctx) {}
  ~LocalAdService() override;

  float countdownSeconds = 5.0f;
  // Off: no interstitial is ever ready (rewarded videos still are).
  bool interstitialsEnabled = true;
  // Read when a card opens.
  AdCardTexts texts;

  bool IsReady(std::string_view placement = {}) override;
  void Show() override;
  void Show(std::string_view placement, std::function<void(AdResult)> onResult) override;

  // The card on screen now, or null.
  GameObject* card() const;
  void CloseCard();

 private:
  void Open(bool rewarded, std::function<void(AdResult)> onResult);
  Context& ctx_;
  Weak<GameObject> card_;
  int shown_ = 0;
};

// Drives the card: counts down on the wall clock (a paused game still
// counts) and ends it.
class AdCard : public Component {
  ROOST_COMPONENT(AdCard)

 public:
  float secondsLeft = 5.0f;
  bool rewarded = false;
  std::string countdownPrefix;
  Text* countdown = nullptr;
  std::function<void(AdResult)> onResult;

  void Update() override;
  void Close();
  void OnDestroy() override;

 private:
  void End(AdResult r);
  bool ended_ = false;
};

void RegisterAdTypes();

}  // namespace roost
