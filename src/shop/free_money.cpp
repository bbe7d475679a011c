/*
 * Pays coins in three ways, each ending in LocalStore::GiveMoney: a menu screen that pays for a
 * rewarded video, a trigger that pays once when the local player's character enters it, and a
 * button that pays per press and then moves away. Create builds the screen hidden and registers it
 * with the screen manager. Its Start subscribes to the ad and balance events, which drive the
 * short sequences that swap its windows. The paying code leaves the balance label alone: the label
 * follows the balance event.
 */
#include "shop/free_money.h"

#include <algorithm>

#include "core/localized_label.h"
#include "core/storage.h"
#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/physics/collider.h"
#include "sandbox/sandbox_ui.h"
#include "screens/screen_manager.h"
#include "shop/ads_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(FreeMoneyScreen)
ROOST_COMPONENT_IMPL(FreeMoney)
ROOST_COMPONENT_IMPL(FreeMoney1)

using namespace sandbox_ui;

namespace {
const Color kPanel(0.12f, 0.16f, 0.23f, 0.9f);
const Color kAccent(1.0f, 0.76f, 0.24f, 1.0f);
const Color kCream(1.0f, 0.96f, 0.76f, 1.0f);
std::string Coins(int n) { return std::to_string(std::max(0, n)); }

// A caption in the interface language: English as written, Russian given.
Text* Tr(Text* t, const char* russian) {
  const std::string english = t->text;  // the label writes its text as it comes
  auto* l = t->gameObject().AddComponent<LocalizedLabel2>();
  l->englishText = english;
  l->russianText = russian;
  l->saveMyFont = true;
  l->Refresh();
  return t;
}
}  // namespace

// ---- the free coins screen --------------------------------------------------------

void FreeMoneyScreen::Describe(TypeBuilder<FreeMoneyScreen>& t) {
  t.Inherit<BaseScreen>()
      .Field("rewardCoins", &FreeMoneyScreen::rewardCoins)
      .Field("mainWindow", &FreeMoneyScreen::mainWindow)
      .Field("RewardWindow", &FreeMoneyScreen::RewardWindow)
      .Field("FailedLoadWindow", &FreeMoneyScreen::FailedLoadWindow)
      .Field("balanceLabel", &FreeMoneyScreen::balanceLabel)
      .Field("rewardLabel", &FreeMoneyScreen::rewardLabel)
      .Field("rewardLabelSuccess", &FreeMoneyScreen::rewardLabelSuccess);
  DescribeScreen(t);
  t.Method("OnWatchVideoBtnClick", &FreeMoneyScreen::OnWatchVideoBtnClick)
      .Method("ShowMainWindow", &FreeMoneyScreen::ShowMainWindow);
}

// Returns nullptr without a screen manager or a main menu to build beside, and also when a screen
// is already registered. A second call therefore builds nothing and does not hand back the
// existing screen, which is found at sm->freeMoneyScreen.
FreeMoneyScreen* FreeMoneyScreen::Create(Context& ctx) {
  ScreenManager* sm = ScreenManager::instance();
  if (!sm || !sm->mainMenuScreen || sm->freeMoneyScreen) return nullptr;
  GameObject* parent = sm->mainMenuScreen->transform().parent()
                           ? &sm->mainMenuScreen->transform().parent()->gameObject()
                           : &sm->mainMenuScreen->gameObject();
  GameObject* root = Element(ctx, "FreeMoneyScreen", parent, vec2(0.5f), vec2(0.0f));
  root->GetComponent<RectTransform>()->Stretch();
  root->AddComponent<Image>()->color = Color(0.05f, 0.08f, 0.12f, 0.55f);
  auto* s = root->AddComponent<FreeMoneyScreen>();
  // The button callbacks hold this weak handle, so a press that arrives after the screen is gone
  // finds null and does nothing.
  Weak<FreeMoneyScreen> self(s);
  Tr(Label(Element(ctx, "Title", root, vec2(0.5f, 1), vec2(800, 70), vec2(0, -50)), "FREE COINS", 50), "МОНЕТЫ ДАРОМ");

  GameObject* balance = Element(ctx, "Balance", root, vec2(1, 1), vec2(280, 64), vec2(-24, -20));
  balance->AddComponent<Image>()->color = kPanel;
  Tr(Label(Element(ctx, "Caption", balance, vec2(0, 0.5f), vec2(120, 50), vec2(10, 0)), "COINS", 22, kCream), "МОНЕТЫ");
  s->balanceLabel = Label(Element(ctx, "Value", balance, vec2(1, 0.5f), vec2(150, 50), vec2(-14, 0)), "0", 32, kAccent,
                          TextAnchor::MiddleRight);

  GameObject* main = Element(ctx, "MainWindow", root, vec2(0.5f, 0.5f), vec2(640, 360), vec2(0, -10));
  main->AddComponent<Image>()->color = kPanel;
  Tr(Label(Element(ctx, "Text", main, vec2(0.5f, 1), vec2(600, 60), vec2(0, -60)), "Watch a video for coins", 34),
     "Посмотри видео за монеты");
  GameObject* coin = Element(ctx, "Coin", main, vec2(0.5f, 0.6f), vec2(90, 90), vec2(-60, 0));
  coin->AddComponent<Image>()->color = kAccent;
  s->rewardLabel = Label(Element(ctx, "Reward", main, vec2(0.5f, 0.6f), vec2(160, 90), vec2(60, 0)), "+5", 56, kAccent);
  Button* watch = MakeButton(
      ctx, "WatchVideoBtn", main, vec2(0.5f, 0), vec2(360, 80), vec2(0, 70), "WATCH VIDEO",
      Color(0.36f, 0.77f, 0.42f, 1),
      [self] {
        if (FreeMoneyScreen* x = self.get()) x->OnWatchVideoBtnClick();
      },
      32);
  Tr(watch->gameObject().GetComponentInChildren<Text>(true), "СМОТРЕТЬ ВИДЕО");

  GameObject* reward = Element(ctx, "RewardWindow", root, vec2(0.5f), vec2(560, 240));
  reward->AddComponent<Image>()->color = Color(0.36f, 0.77f, 0.42f, 1);
  Tr(Label(Element(ctx, "Text", reward, vec2(0.5f, 0.7f), vec2(520, 60)), "Thanks for watching!", 36),
     "Спасибо за просмотр!");
  s->rewardLabelSuccess = Label(Element(ctx, "Reward", reward, vec2(0.5f, 0.35f), vec2(400, 80)), "+5", 60, kCream);
  reward->SetActive(false);

  GameObject* failed = Element(ctx, "FailedLoadWindow", root, vec2(0.5f), vec2(560, 200));
  failed->AddComponent<Image>()->color = Color(0.91f, 0.34f, 0.29f, 1);
  Tr(Label(Element(ctx, "Text", failed, vec2(0.5f, 0.62f), vec2(520, 60)), "No video this time", 36),
     "Сейчас видео нет");
  Tr(Label(Element(ctx, "Hint", failed, vec2(0.5f, 0.3f), vec2(520, 40)), "Watch one to the end to earn coins", 24,
           kCream),
     "Монеты — за видео, досмотренное до конца");
  failed->SetActive(false);

  // The jumping coin: a coin each time it is caught.
  Button* jumper =
      MakeButton(ctx, "JumpingCoin", root, vec2(0.5f), vec2(70, 70), vec2(420, -200), "+1", kAccent, nullptr, 26);
  // MakeButton was given no action. Emptying the list leaves the listener added below as the only
  // one, so one press pays once.
  jumper->onClick.Clear();
  auto* fm1 = jumper->gameObject().AddComponent<FreeMoney1>();
  Weak<FreeMoney1> j(fm1);
  jumper->onClick.Add([j] {
    if (FreeMoney1* x = j.get()) x->Get(x->amount);
  });

  Button* back = MakeButton(ctx, "BackBtn", root, vec2(0, 0), vec2(180, 56), vec2(20, 14), "BACK",
                            Color(0.54f, 0.59f, 0.66f, 1), [self] {
                              if (FreeMoneyScreen* x = self.get()) x->OnBackButtonClick();
                            });
  Tr(back->gameObject().GetComponentInChildren<Text>(true), "НАЗАД");
  s->mainWindow = main;
  s->RewardWindow = reward;
  s->FailedLoadWindow = failed;
  root->SetActive(false);
  sm->freeMoneyScreen = s;
  return s;
}

void FreeMoneyScreen::Start() { StartSequence(Subscribe()); }

// Waits a frame before subscribing, so events raised in between are not heard; a balance change in
// that gap still shows, because the balance is read afterwards. The callbacks hold a raw this,
// which is why OnDestroy empties subs_.
Sequence FreeMoneyScreen::Subscribe() {
  co_await NextFrame{};
  subs_.emplace_back(AdsController::RewardedVideoFinished(), [this] { HandleRewardBasedVideoRewarded(); });
  subs_.emplace_back(AdsController::RewardedVideoFailed(), [this] { HandleRewardBasedVideoFailedToLoad(); });
  subs_.emplace_back(LocalStore::CurrencyBalanceChanged(), [this](int b) {
    if (balanceLabel) balanceLabel->SetText(Coins(b));
  });
  if (balanceLabel) balanceLabel->SetText(Coins(LocalStore::currencyBalance()));
  const std::string reward = "+" + std::to_string(rewardCoins);
  if (rewardLabel) rewardLabel->SetText(reward);
  if (rewardLabelSuccess) rewardLabelSuccess->SetText(reward);
}

void FreeMoneyScreen::OnDestroy() { subs_.clear(); }

// Without an ads controller no event would answer the press, so the failure path is taken directly
// and the player still sees a result.
void FreeMoneyScreen::OnWatchVideoBtnClick() {
  if (AdsController* ads = AdsController::instance())
    ads->ShowRewardedVideo(0.0f);
  else
    HandleRewardBasedVideoFailedToLoad();
}

void FreeMoneyScreen::HandleRewardBasedVideoRewarded() {
  // The screen's own sequences end while it is hidden: the coins must not.
  LocalStore::GiveMoney(rewardCoins);
  if (gameObject().activeInHierarchy()) StartSequence(VideoSuccess());
}

void FreeMoneyScreen::HandleRewardBasedVideoFailedToLoad() {
  if (gameObject().activeInHierarchy()) StartSequence(VideoFail());
}

// Shows the thanks for windowSeconds, 1.2 unless changed, then returns to the main window. A
// failure notice from an earlier attempt is put away first.
Sequence FreeMoneyScreen::VideoSuccess() {
  if (FailedLoadWindow) FailedLoadWindow->SetActive(false);
  if (RewardWindow) RewardWindow->SetActive(true);
  if (mainWindow) mainWindow->SetActive(false);
  co_await WaitSeconds{windowSeconds};
  if (RewardWindow) RewardWindow->SetActive(false);
  ShowMainWindow();
}

Sequence FreeMoneyScreen::VideoFail() {
  if (RewardWindow) RewardWindow->SetActive(false);
  if (mainWindow) mainWindow->SetActive(false);
  if (FailedLoadWindow) FailedLoadWindow->SetActive(true);
  co_await WaitSeconds{windowSeconds};
  if (FailedLoadWindow) FailedLoadWindow->SetActive(false);
  ShowMainWindow();
}

// Switches on the main window and leaves the other two alone, so the sequences hide their own
// window before calling it.
void FreeMoneyScreen::ShowMainWindow() {
  if (mainWindow) mainWindow->SetActive(true);
}

// ---- the maze goal ----------------------------------------------------------------------

void FreeMoney::Describe(TypeBuilder<FreeMoney>& t) {
  t.Field("winUI", &FreeMoney::winUI)
      .Field("isMazeCompleted", &FreeMoney::isMazeCompleted)
      .Field("mazeMoneyAmount", &FreeMoney::mazeMoneyAmount)
      .Method("GetMazeReward", &FreeMoney::GetMazeReward);
}

void FreeMoney::Start() {
  // A panel assigned beforehand is used as it is; only without one is a panel built, and ownPanel_
  // remembers that for OnDestroy. The reward text is composed here, 200 giving "+200 coins", so
  // mazeMoneyAmount has to be set before Start.
  if (!winUI) {
    // The goal's own win panel, over the match's screen.
    Context& ctx = context();
    GameObject* canvas = ui::CreateCanvas(ctx, "MazeWinPanel", vec2(1280, 720), 1.0f, 50);
    GameObject* box = Element(ctx, "Box", canvas, vec2(0.5f, 0.62f), vec2(620, 170));
    box->AddComponent<Image>()->color = Color(0.36f, 0.77f, 0.42f, 0.95f);
    Tr(Label(Element(ctx, "Text", box, vec2(0.5f, 0.68f), vec2(600, 60)), "MAZE COMPLETE!", 44), "ЛАБИРИНТ ПРОЙДЕН!");
    Label(Element(ctx, "Reward", box, vec2(0.5f, 0.28f), vec2(600, 50)),
          "+" + std::to_string(mazeMoneyAmount) + " coins", 34, kCream);
    winUI = canvas;
    ownPanel_ = true;
  }
  winUI->SetActive(false);
}

void FreeMoney::OnDestroy() {
  // The built panel is a canvas of its own, not a child of the goal, so it is destroyed by hand. A
  // panel given from outside is left to its owner.
  if (ownPanel_ && winUI) context().Destroy(winUI);
}

// A goal without a NetView counts as local, so the maze also pays when the object is not
// networked.
bool FreeMoney::OnThisClient() const {
  auto* v = gameObject().GetComponent<net::NetView>();
  return !v || v->isMine();
}

void FreeMoney::OnTriggerEnter(Collider& other) {
  if (!OnThisClient() || paid_) return;
  // Only the local player's own character earns: another player reaching
  // the goal pays that player on their own client.
  auto* who = other.gameObject().GetComponentInParent<MatchCharacter>();
  // The character is looked up through the parents, so a collider on a child object counts too.
  // The tag test leaves out characters this client owns that are not tagged Player.
  if (!who || !who->isMine() || who->gameObject().tag != "Player") return;
  isMazeCompleted = true;
  GetMazeReward();
}

// Registered by name as well, so it repeats the checks of the trigger. isMazeCompleted works as a
// ticket, set on arrival and used up here, while paid_ stays true. Both change before GiveMoney,
// so a call made again from within it pays nothing.
void FreeMoney::GetMazeReward() {
  if (!OnThisClient() || !isMazeCompleted || paid_) return;
  isMazeCompleted = false;
  paid_ = true;
  LocalStore::GiveMoney(mazeMoneyAmount);
  if (winUI) {
    winUI->SetActive(true);
    StartSequence(HideWinPanel());
  }
}

Sequence FreeMoney::HideWinPanel() {
  co_await WaitSeconds{winPanelSeconds};
  if (winUI) winUI->SetActive(false);
}

// ---- the jumping coin ---------------------------------------------------------------------

void FreeMoney1::Describe(TypeBuilder<FreeMoney1>& t) { t.Field("amount", &FreeMoney1::amount); }

void FreeMoney1::Start() {
  btn = gameObject().GetComponent<Button>();
  rect = gameObject().GetComponent<RectTransform>();
}

void FreeMoney1::Get(int mod) {
  LocalStore::GiveMoney(mod);
  StartSequence(Jump());
}

// Locks the button, moves it and unlocks it a frame later, so the coin cannot be pressed again
// while it is changing place.
Sequence FreeMoney1::Jump() {
  if (btn) btn->interactable = false;
  // Anywhere inside the top-level rectangle, the button whole.
  RectTransform* top = nullptr;
  // Climbs to the root and keeps the last RectTransform met, which is the outermost one.
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<RectTransform>()) top = r;
  if (rect && top && top != rect) {
    const vec2 W = top->rectSize(), w = rect->rectSize();
    auto between = [&](float a, float b) { return context().random().Range(std::min(a, b), std::max(a, b)); };
    // Half the button is kept clear of each edge: in a 1280 by 720 rectangle a 70 by 70 button
    // gets x from -605 to 605 and y from -325 to 325. When the button is larger than the rectangle
    // the limits arrive swapped, such as 10 and -10, and between puts them in order.
    const float x = between(w.x / 2 - W.x / 2, W.x / 2 - w.x / 2);
    const float y = between(w.y / 2 - W.y / 2, W.y / 2 - w.y / 2);
    // The ranges are measured from a centre, so anchors and pivot are centred before the position
    // is written.
    rect->anchorMin = rect->anchorMax = rect->pivot = vec2(0.5f);
    rect->anchoredPosition = vec2(x, y);
  }
  co_await NextFrame{};
  if (btn) btn->interactable = true;
}

}  // namespace roost
