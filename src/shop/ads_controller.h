#pragma once
// When a full-screen advertisement may be shown, and what became of a
// rewarded video. Interstitials are offered at the end of a match and on
// main-menu presses, never sooner than AdsPauseTime seconds of the game clock
// after the last advertisement; rewarded videos are shown on request and
// their outcome announced. One per game, kept across scenes.

#include "core/ad_pacing.h"
#include "platform/ads/ad_service.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/sequence.h"

namespace roost {

// The thin wrapper between the pacer and the ad service of the game.
struct AdsNetwork {
  static constexpr const char* kRewardedPlacement = "rewardedVideo";
  static void ShowAd();
  static void ShowRewardedAd();
  static bool IsRewardedReady();
  static bool IsSimpleVideoReady();
  // Raised from the service's result of a rewarded video.
  static Event<>& RewardedVideoFinished();
  static Event<>& RewardedVideoFailed();
};

class AdsController : public Component, public AdPacing {
  ROOST_COMPONENT(AdsController)

 public:
  static void Describe(TypeBuilder<AdsController>& t);
  static AdsController* instance();

  // The game-clock time of the last advertisement shown or rewarded video
  // completed; -1 before any.
  static double lastAdsShownTime();
  static void SetLastAdsShownTime(double t);
  // The minimum pause between interstitials, in seconds. A plain setting:
  // the remote configuration replaces it.
  static int AdsPauseTime();
  static void SetAdsPauseTime(int seconds);

  static Event<>& RewardedVideoFinished();
  static Event<>& RewardedVideoFailed();

  void ShowAdsOnGameFinished(float delay) override;
  void ShowAdsOnMenuBtnsClick() override;
  void ShowRewardedVideo(float delay);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The pacer of the game; made (and kept across scenes) on first use.
  static AdsController& Ensure(Context& ctx);

 private:
  void ShowInterstitialIfPaused();
  Sequence RewardedAfter(float delay);
  std::vector<Subscription> subs_;
  bool duplicate_ = false;
};

}  // namespace roost
