// The pacing of interstitials on the game clock, rewarded videos through the
// free-coins screen and the game's own ad card, and the coins of the maze
// goal.

#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "core/localization.h"
#include "platform/ads/ad_service.h"
#include "shop/ads_controller.h"
#include "shop/free_money.h"
#include "shop_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// Runs whole menu games and one offline maze match by taps and stepped game time, and checks what
// an ad does to the coins, the windows and the recorded time of the last ad. The ad service hangs
// on the game's context. A test either uses the LocalAdService found there, whose card can run out
// or be closed, or installs a stub before it asks for a video. Static calls such as those of
// AdsController and LocalStore need a ContextScope naming the game they act on; the fixture's own
// helpers open theirs.
const std::string kMainMenu = "MenuCanvas/Screens/MainMenu/";
const std::string kFree = "MenuCanvas/Screens/FreeMoneyScreen/";

// The cast is to a reference, so it throws std::bad_cast once a stub has been installed. Use it
// only in tests that keep the LocalAdService.
LocalAdService& Local(Context& ctx) { return dynamic_cast<LocalAdService&>(AdService::For(ctx)); }

// A network that never has anything to show.
class NothingReady : public AdService {
 public:
  // Counts both forms of Show, so zero proves that neither was called.
  int shows = 0;
  bool IsReady(std::string_view) override { return false; }
  void Show() override { ++shows; }
  void Show(std::string_view, std::function<void(AdResult)> r) override {
    ++shows;
    r(AdResult::Failed);
  }
};

// A network whose rewarded video ends as it is told.
class Ending : public AdService {
 public:
  explicit Ending(AdResult r) : result(r) {}
  AdResult result;
  bool IsReady(std::string_view) override { return true; }
  void Show() override {}
  // The callback runs before Show returns, so the video starts and ends at the same moment and no
  // card needs to be stepped through.
  void Show(std::string_view placement, std::function<void(AdResult)> r) override {
    lastPlacement = std::string(placement);
    r(result);
  }
  std::string lastPlacement;
};

}  // namespace

// Each result gets a fresh game, so handlers and counters do not carry over. Skipped raises
// neither event, which sets it apart from Failed.
TEST(Ads, TheEndOfARewardedVideoIsAnnouncedAsTheNetworkReportsIt) {
  const struct {
    AdResult result;
    int finished, failed;
  } cases[] = {{AdResult::Finished, 1, 0}, {AdResult::Failed, 0, 1}, {AdResult::Skipped, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    ShopGame g;
    auto net = std::make_unique<Ending>(c.result);
    // Install takes over the unique_ptr, so this plain pointer is kept to read the placement
    // later. It must not be used after another service is installed.
    Ending* ending = net.get();
    AdService::Install(*g.ctx, std::move(net));
    int finished = 0, failed = 0;
    ContextScope s(*g.ctx);
    AdsController::RewardedVideoFinished().Add([&] { ++finished; });
    AdsController::RewardedVideoFailed().Add([&] { ++failed; });
    // Moves the clock past 10 so that the last check cannot be met by the starting value of -1,
    // only by a time recorded during this video.
    g.ctx->StepSeconds(10.0f);
    AdsController::instance()->ShowRewardedVideo(0.5f);
    // The delay asked for is 0.5 s: 0.3 s is still short of it, and 0.3 + 0.4 = 0.7 s is past it.
    g.ctx->StepSeconds(0.3f);
    EXPECT_EQ(finished + failed, 0) << "not before the delay";
    g.ctx->StepSeconds(0.4f);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(ending->lastPlacement, "rewardedVideo");
    // Shown restarts the pause at once, whatever the end.
    EXPECT_GT(AdsController::lastAdsShownTime(), 10.0);
  }
}

// The pause is 140 s, so 139.5 s since the last ad is still refused and 150 s is allowed.
TEST(Ads, AnInterstitialWaitsThePauseAfterTheLastAdOnTheGameClock) {
  const struct {
    double sinceLast;  // seconds of game clock since the last ad
    bool shown;
  } cases[] = {{100, false}, {139.5, false}, {150, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sinceLast);
    ShopGame g;
    ContextScope s(*g.ctx);
    Local(*g.ctx).interstitialsEnabled = true;
    AdsController* ads = AdsController::instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(AdsController::AdsPauseTime(), 140);
    // With at least 200 s on the clock, a last ad 150 s ago still has a positive time and cannot
    // be mixed up with the -1 that means none was shown.
    g.ctx->StepSeconds(200.0f);
    const double now = g.ctx->time().time;
    AdsController::SetLastAdsShownTime(now - c.sinceLast);
    // With a delay of zero the card is expected on return, with no frame stepped. The recorded
    // time can therefore be compared with exactly now.
    AdPacing::Current().ShowAdsOnGameFinished(0.0f);  // as the final tables ask
    EXPECT_EQ(Local(*g.ctx).card() != nullptr, c.shown);
    // A refused request must leave the old time alone. If it restarted the pause, frequent
    // requests would put the next ad off for ever.
    EXPECT_DOUBLE_EQ(AdsController::lastAdsShownTime(), c.shown ? now : now - c.sinceLast);
  }
}

TEST(Ads, MenuPressesOfferInterstitialsAtTheSamePaceAndTheSettingTurnsThemOff) {
  ShopGame g;
  ContextScope s(*g.ctx);
  LocalAdService& local = Local(*g.ctx);
  // At start nothing was shown (-1): the first one waits for the pause.
  EXPECT_EQ(AdsController::lastAdsShownTime(), -1.0);
  local.interstitialsEnabled = true;
  // Counted from -1, a pause of 140 s ends at about 139 s on the clock, so this early press gets
  // no card. The 140 s stepped below are enough.
  ASSERT_TRUE(g.Tap(kMainMenu + "ShopBtn"));
  EXPECT_EQ(local.card(), nullptr);
  ASSERT_TRUE(g.Tap(kShop + "BackBtn"));
  g.ctx->StepSeconds(140.0f);
  ASSERT_TRUE(g.Tap(kMainMenu + "ShopBtn"));
  ASSERT_NE(local.card(), nullptr) << "the game's own card";
  EXPECT_TRUE(g.Shown("AdCard/Back/CloseBtn"));
  EXPECT_EQ(g.TextOf("AdCard/Back/Title"), "ROOST");
  // The interstitial counts down from 5, so 6 s see it through.
  g.ctx->StepSeconds(6.0f);
  EXPECT_EQ(local.card(), nullptr) << "it closes itself when the countdown ends";

  // Turned off, no interstitial is ever ready: the pause does not restart.
  local.interstitialsEnabled = false;
  const double last = AdsController::lastAdsShownTime();
  g.ctx->StepSeconds(200.0f);
  // Called directly because the game is on the shop screen, away from the main menu's buttons. The
  // 200 s before it exceed the pause, which leaves the setting as the only thing holding the ad
  // back.
  AdsController::instance()->ShowAdsOnMenuBtnsClick();
  EXPECT_EQ(local.card(), nullptr);
  EXPECT_EQ(AdsController::lastAdsShownTime(), last);
}

TEST(Ads, ARewardedVideoPaysWhenWatchedToTheEndAndNothingWhenClosedEarly) {
  ShopGame g;
  g.Coins(10);
  ASSERT_TRUE(g.Tap(kMainMenu + "FreeCoinsBtn"));
  g.Frames(2);
  EXPECT_EQ(g.TextOf(kFree + "Balance/Value"), "10");
  EXPECT_EQ(g.TextOf(kFree + "MainWindow/Reward"), "+5");
  LocalAdService& local = Local(*g.ctx);

  // Watched twice to the end: 2 x 5 coins, the balance label follows.
  for (int watched = 1; watched <= 2; ++watched) {
    SCOPED_TRACE(watched);
    const double asked = g.ctx->time().time;
    ASSERT_TRUE(g.Tap(kFree + "MainWindow/WatchVideoBtn"));
    g.Frames(2);
    ASSERT_NE(local.card(), nullptr);
    EXPECT_EQ(g.Coins(), 10 + 5 * (watched - 1)) << "nothing before the end";
    // The countdown is 5 s, so 5.2 s end the video but leave the reward window up. That window is
    // gone after the next 1.3 s.
    g.ctx->StepSeconds(5.2f);
    EXPECT_EQ(local.card(), nullptr);
    EXPECT_EQ(g.Coins(), 10 + 5 * watched);
    EXPECT_EQ(g.TextOf(kFree + "Balance/Value"), std::to_string(10 + 5 * watched));
    EXPECT_TRUE(g.Shown(kFree + "RewardWindow"));
    EXPECT_FALSE(g.Shown(kFree + "MainWindow"));
    {
      // The pause starts again when the video ends, not only when it starts.
      ContextScope s(*g.ctx);
      // A time recorded only at the start would lie close to the moment of asking, so being more
      // than 4.9 s later shows a second mark at the end.
      EXPECT_GT(AdsController::lastAdsShownTime(), asked + 4.9);
    }
    g.ctx->StepSeconds(1.3f);
    EXPECT_FALSE(g.Shown(kFree + "RewardWindow"));
    EXPECT_TRUE(g.Shown(kFree + "MainWindow"));
  }

  // Closed before the end: no coins, the failed window for a while.
  ASSERT_TRUE(g.Tap(kFree + "MainWindow/WatchVideoBtn"));
  g.Frames(2);
  ASSERT_NE(local.card(), nullptr);
  // Only 2 of the 5 seconds are watched, so the balance stays at the 10 + 2 x 5 = 20 earned above.
  g.ctx->StepSeconds(2.0f);
  ASSERT_TRUE(g.Tap("AdCard/Back/CloseBtn"));
  g.Frames(2);
  EXPECT_EQ(local.card(), nullptr);
  EXPECT_EQ(g.Coins(), 20);
  EXPECT_TRUE(g.Shown(kFree + "FailedLoadWindow"));
  g.ctx->StepSeconds(1.3f);
  EXPECT_FALSE(g.Shown(kFree + "FailedLoadWindow"));
  EXPECT_TRUE(g.Shown(kFree + "MainWindow"));
}

TEST(Ads, TheCardSpeaksTheInterfaceLanguage) {
  struct Case {
    LanguageKey lang;
    bool rewarded;
    const char* line;
    const char* countdown;
  };
  // The last row repeats the second after two Russian ones, to show that the texts also change
  // back.
  const Case cases[] = {
      {LanguageKey::English, false, "Roosters. Rockets. Rumble.", "Closes in 5"},
      {LanguageKey::English, true, "Watch to the end for coins", "Reward in 5"},
      {LanguageKey::Russian, false, "Петухи. Ракеты. Потасовка.", "Закроется через 5"},
      {LanguageKey::Russian, true, "Досмотрите до конца ради монет", "Награда через 5"},
      {LanguageKey::English, true, "Watch to the end for coins", "Reward in 5"},  // and back
  };
  ShopGame g;
  g.Frames(2);
  Local(*g.ctx).interstitialsEnabled = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    {
      ContextScope s(*g.ctx);
      LocalizatioManager::SetLanguageKey(c.lang);
      if (c.rewarded)
        AdsNetwork::ShowRewardedAd();
      else
        AdsNetwork::ShowAd();
    }
    g.Frames(1);
    ASSERT_NE(Local(*g.ctx).card(), nullptr);
    EXPECT_EQ(g.TextOf("AdCard/Back/Picture/Line"), c.line);
    EXPECT_EQ(g.TextOf("AdCard/Back/Countdown"), c.countdown);
    // After 1.2 s about 3.8 s remain, which the card shows rounded up as 4.
    g.ctx->StepSeconds(1.2f);
    std::string later = c.countdown;
    // Each countdown text ends in a one-byte digit, so replacing the last byte is correct for the
    // Russian UTF-8 strings too.
    later.back() = '4';
    EXPECT_EQ(g.TextOf("AdCard/Back/Countdown"), later) << "the count goes on in the same words";
    // Closed by hand so that the next row opens a new card in its own language.
    Local(*g.ctx).CloseCard();
    g.Frames(2);
    ASSERT_EQ(Local(*g.ctx).card(), nullptr);
  }
}

TEST(Ads, AVideoAskedForWhenNoneIsReadyFailsCleanly) {
  ShopGame g;
  g.Coins(0);
  auto none = std::make_unique<NothingReady>();
  NothingReady* net = none.get();
  AdService::Install(*g.ctx, std::move(none));
  int failed = 0, finished = 0;
  {
    ContextScope s(*g.ctx);
    AdsController::RewardedVideoFailed().Add([&] { ++failed; });
    AdsController::RewardedVideoFinished().Add([&] { ++finished; });
  }
  ASSERT_TRUE(g.Tap(kMainMenu + "FreeCoinsBtn"));
  g.Frames(2);
  ASSERT_TRUE(g.Tap(kFree + "MainWindow/WatchVideoBtn"));
  g.Frames(2);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(finished, 0);
  // One failure with no call to Show means that it came from the readiness check and not from the
  // stub's callback.
  EXPECT_EQ(net->shows, 0) << "nothing is shown when nothing is ready";
  EXPECT_TRUE(g.Shown(kFree + "FailedLoadWindow"));
  EXPECT_EQ(g.Coins(), 0);
}

TEST(Ads, TheJumpingCoinPaysAndMovesInsideTheScreen) {
  ShopGame g;
  ASSERT_TRUE(g.Tap(kMainMenu + "FreeCoinsBtn"));
  g.Frames(2);
  for (int i = 1; i <= 3; ++i) {
    // Each tap pays one coin and moves the button, so the next tap also depends on the new place
    // being on the 1280 x 720 screen.
    ASSERT_TRUE(g.Tap(kFree + "JumpingCoin")) << i;
    g.Frames(2);
    EXPECT_EQ(g.Coins(), i);
    GameObject* coin = g.Find(kFree + "JumpingCoin");
    const vec2 at = ui::ScreenCenter(*g.ctx, coin);
    EXPECT_GE(at.x, 0.0f);
    EXPECT_LE(at.x, 1280.0f);
    EXPECT_GE(at.y, 0.0f);
    EXPECT_LE(at.y, 720.0f);
  }
}

TEST(Ads, TheMazeGoalPaysItsCoinsOncePerMaze) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::Maze, "Maze"));
  ContextScope s(*g.ctx);
  // Zeroed after the match has started, so that the balance below holds nothing but the goal's
  // coins.
  LocalStore::SetCurrencyBalance(0);
  g.Frames(10);
  GameObject* exit = ui::Find(*g.ctx, "MazeExit");
  ASSERT_NE(exit, nullptr);
  FreeMoney* goal = exit->GetComponent<FreeMoney>();
  ASSERT_NE(goal, nullptr);
  ASSERT_NE(goal->winUI, nullptr);
  EXPECT_FALSE(goal->winUI->activeSelf());
  CharacterMotor* me = g.me();
  const vec3 at = exit->transform().position();
  const vec3 away = at + vec3(0, 30, 0);
  // The first entry takes the balance from 0 to 200. The second must leave it there, where a goal
  // that paid again would give 400.
  for (int entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE(entry);
    me->PlaceAt(at, mathf::kIdentity);
    g.Frames(10);
    EXPECT_EQ(LocalStore::currencyBalance(), 200) << "200 coins, and only for the first entry";
    // Taken 30 units up and out of the goal, so that the next placement is a new entry and not a
    // continued stay.
    me->PlaceAt(away, mathf::kIdentity);
    g.Frames(5);
  }
  EXPECT_TRUE(goal->paid());
  EXPECT_TRUE(goal->winUI->activeSelf());
  // The win display is still up after both entries and hides by itself within 3.5 s.
  g.ctx->StepSeconds(3.5f);
  EXPECT_FALSE(goal->winUI->activeSelf());
}
