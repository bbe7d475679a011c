/*
 * Shows ads through the ad service and keeps a pause between interstitials. AdsNetwork is the thin
 * layer over the service and turns its results into events; AdsController listens to those, stamps
 * the time and raises its own events for the game. Both keep their values in a per-context
 * AdsState, so the current context decides which game is meant. Interstitials wait for the pause,
 * while rewarded videos ignore it but restart it.
 */
#include "shop/ads_controller.h"

#include "core/localization.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(AdsController)

namespace {

// Per game, as the rest of the game's process-wide values.
struct AdsState {
  // With -1 and a pause of 140 the first interstitial can come once the clock reaches 139.
  double lastAdsShownTime = -1.0;
  int adsPauseTime = 140;
  Event<> networkFinished, networkFailed;
  Event<> finished, failed;
};

AdsState& State() { return Context::Current().Get<AdsState>(); }
AdService& Service() { return AdService::For(Context::Current()); }

// The service about to show a card: the local card speaks the interface
// language of the moment it opens.
AdService& ServiceToShow() {
  AdService& service = Service();
  // Any other service is returned untouched, as only the local card has texts to set.
  if (auto* local = dynamic_cast<LocalAdService*>(&service)) {
    static const AdCardTexts kEnglish;
    static const AdCardTexts kRussian{"Досмотрите до конца ради монет", "Петухи. Ракеты. Потасовка.", "Награда через ",
                                      "Закроется через "};
    local->texts = LocalizatioManager::currentLangKey() == LanguageKey::Russian ? kRussian : kEnglish;
  }
  return service;
}
double Now() { return Context::Current().time().time; }

}  // namespace

// ---- the wrapper ------------------------------------------------------------------

void AdsNetwork::ShowAd() { ServiceToShow().Show(); }

void AdsNetwork::ShowRewardedAd() {
  Context& ctx = Context::Current();
  ServiceToShow().Show(kRewardedPlacement, [&ctx](AdResult r) {
    // The answer may come while another context is current, and the events are looked up through
    // the current one; the scope brings back the game that asked. Results other than Failed and
    // Finished raise no event.
    ContextScope scope(ctx);
    if (r == AdResult::Failed) RewardedVideoFailed().Raise();
    if (r == AdResult::Finished) RewardedVideoFinished().Raise();
  });
}

bool AdsNetwork::IsRewardedReady() { return Service().IsReady(kRewardedPlacement); }
bool AdsNetwork::IsSimpleVideoReady() { return Service().IsReady(); }
Event<>& AdsNetwork::RewardedVideoFinished() { return State().networkFinished; }
Event<>& AdsNetwork::RewardedVideoFailed() { return State().networkFailed; }

// ---- the pacer ---------------------------------------------------------------------

void AdsController::Describe(TypeBuilder<AdsController>&) {}

AdsController* AdsController::instance() { return Instance<AdsController>::Get(); }

double AdsController::lastAdsShownTime() { return State().lastAdsShownTime; }
void AdsController::SetLastAdsShownTime(double t) { State().lastAdsShownTime = t; }
int AdsController::AdsPauseTime() { return State().adsPauseTime; }
void AdsController::SetAdsPauseTime(int seconds) { State().adsPauseTime = seconds; }
Event<>& AdsController::RewardedVideoFinished() { return State().finished; }
Event<>& AdsController::RewardedVideoFailed() { return State().failed; }

AdsController& AdsController::Ensure(Context& ctx) {
  // instance() takes no context, so ctx has to be made current before asking whether a pacer
  // exists.
  ContextScope scope(ctx);
  if (AdsController* a = instance()) return *a;
  GameObject* g = ctx.CreateObject("AdsController");
  ctx.DontDestroyOnLoad(g);
  return *g->AddComponent<AdsController>();
}

void AdsController::Awake() {
  if (instance() && instance() != this) {
    // Remembered so that OnDestroy leaves the registration of the first pacer alone.
    duplicate_ = true;
    context().Destroy(&gameObject());
    return;
  }
  Instance<AdsController>::Set(this);
  AdPacing::Register(this);
  // Subscribed at once rather than at start: a video asked for in the
  // frame the pacer was made in still reports.
  subs_.emplace_back(AdsNetwork::RewardedVideoFinished(), [] {
    // Stamped again at the end, so the pause runs from when the video was over. Shown at 300 and
    // finished at 330 with a pause of 140, it holds interstitials back until 470, not 440.
    SetLastAdsShownTime(Now());
    RewardedVideoFinished().Raise();
  });
  subs_.emplace_back(AdsNetwork::RewardedVideoFailed(), [] { RewardedVideoFailed().Raise(); });
}

void AdsController::Start() {}

void AdsController::OnDestroy() {
  subs_.clear();
  if (duplicate_) return;
  AdPacing::Unregister(this);
  Instance<AdsController>::Clear(this);
}

void AdsController::ShowInterstitialIfPaused() {
  if (Now() - lastAdsShownTime() < static_cast<double>(AdsPauseTime())) return;
  // None ready: nothing happens and the pause does not start again.
  if (!AdsNetwork::IsSimpleVideoReady()) return;
  // Stamped before showing, so a second call in the same frame finds the pause running, provided
  // it is above 0.
  SetLastAdsShownTime(Now());
  AdsNetwork::ShowAd();
}

void AdsController::ShowAdsOnGameFinished(float) { ShowInterstitialIfPaused(); }
void AdsController::ShowAdsOnMenuBtnsClick() { ShowInterstitialIfPaused(); }

void AdsController::ShowRewardedVideo(float delay) { StartSequence(RewardedAfter(delay)); }

Sequence AdsController::RewardedAfter(float delay) {
  if (delay > 0.0f) co_await WaitSeconds{delay};
  // Asked after the delay, since readiness can change during the wait. The failure is raised on
  // the pacer's own event, so whoever awaits the reward gets an answer although no video was
  // started.
  if (!AdsNetwork::IsRewardedReady()) {
    RewardedVideoFailed().Raise();
    co_return;
  }
  SetLastAdsShownTime(Now());
  AdsNetwork::ShowRewardedAd();
}

}  // namespace roost
