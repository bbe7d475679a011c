/*
 * Drives the menu prompts that depend on the configuration document, and the rating prompt that
 * depends on a stored launch count. The first three widgets hide themselves and subscribe in
 * Awake, then read an already loaded document in Start; both ways end in OnConfigsLoaded, where
 * handled_ lets one document through. Answers that must outlast the session go to the preference
 * store and are flushed at once. The closed state of the games list and the last menu scene live
 * in the context, so they survive a scene change.
 */
#include "services/store_prompts.h"

#include "core/data_model.h"
#include "core/game_settings.h"
#include "core/prefs.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/web/app_services.h"
#include "rooms/multiplayer_controller.h"
#include "screens/screen_manager.h"
#include "services/network_manager.h"
#include "services/remote_config.h"

namespace roost {

ROOST_COMPONENT_IMPL(NewVersionChecker)
ROOST_COMPONENT_IMPL(NewGameBanner)
ROOST_COMPONENT_IMPL(AdsWidget)
ROOST_COMPONENT_IMPL(ReviewGameWidget)

namespace {

bool MainMenuShowing() {
  ScreenManager* sm = ScreenManager::instance();
  return sm && sm->IsINMainMenu();
}

const std::string& AppId(Context& ctx) { return ctx.Get<GameSettings>().appIdentifier; }

// An empty address is ignored, so buttons may be wired without checking whether the document gave
// one.
void Open(Context& ctx, const std::string& url) {
  if (!url.empty()) AppServices::For(ctx).OpenURL(url);
}

void SetShown(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// Widgets made after the document came read it at their start; the others
// hear it when it comes. Either way once.
template <class W>
void Listen(W* w, Subscription& sub) {
  // The handler holds a raw pointer to the widget, so the subscription is stored in the widget's
  // own member and must not outlive it.
  sub = Subscription(NetworkManager::ConfigsLoaded(), [w](const std::string& text) { w->OnConfigsLoaded(text); });
}
template <class W>
void ReadLoaded(W* w) {
  // The pointer is null until a document has come; the subscription made in Awake covers that
  // case.
  if (const std::string* doc = NetworkManager::LoadedDocument()) w->OnConfigsLoaded(*doc);
}

}  // namespace

std::string StorePageUrl(Context& ctx) {
  const GameSettings& s = ctx.Get<GameSettings>();
  return DataModel::isIOS() ? s.gameUrlIOS : s.gameUrlAndroid;
}

// ---- update prompt -----------------------------------------------------------------------

void NewVersionChecker::Describe(TypeBuilder<NewVersionChecker>& t) {
  t.Method("OnUpdateBtn", &NewVersionChecker::OnUpdateBtn).Method("OnNoThanksBtn", &NewVersionChecker::OnNoThanksBtn);
}

// Looked up anew at each call and null when the object has no children, which SetShown accepts.
GameObject* NewVersionChecker::prompt() const {
  Transform* first = gameObject().transform().childCount() > 0 ? gameObject().transform().GetChild(0) : nullptr;
  return first ? &first->gameObject() : nullptr;
}

void NewVersionChecker::Awake() {
  SetShown(prompt(), false);
  Listen(this, sub_);
}

void NewVersionChecker::Start() { ReadLoaded(this); }

void NewVersionChecker::OnConfigsLoaded(const std::string& jsonAppData) {
  // Leaving here does not set handled_, so a document that comes while another screen is up does
  // not use up the one turn. The same holds below for a document without an app list.
  if (handled_ || !MainMenuShowing()) return;
  RemoteConfig c = ParseRemoteConfig(jsonAppData);
  if (!c.hasApps) return;
  handled_ = true;
  // -1 stands for no requirement: own is at least 0 when no controller exists, so an app missing
  // from the list or another platform brings no prompt on that account.
  int required = -1;
  if (const RemoteApp* app = c.FindApp(AppId(context()))) {
    required = DataModel::isAndroid() ? app->v_and : DataModel::isIOS() ? app->v_ios : -1;
    if (c.hasAdsPeriod) RemoteAdsPause::Current().Set(c.AdsPauseTime);
  }
  MultiplayerController* mc = MultiplayerController::instance();
  const int own = mc ? mc->RelayGameVersion : 0;
  // With 121 published, a build numbered 120 is asked to update and 121 is not. A version missing
  // from the document reads as 0 and asks nothing of a build numbered 0 or more.
  if (own < required) SetShown(prompt(), true);
}

void NewVersionChecker::OnUpdateBtn() { Open(context(), StorePageUrl(context())); }
void NewVersionChecker::OnNoThanksBtn() { SetShown(prompt(), false); }

// ---- cross-promotion banner --------------------------------------------------------------

void NewGameBanner::Describe(TypeBuilder<NewGameBanner>& t) {
  t.Field("previewImage", &NewGameBanner::previewImage)
      .Field("gameTitle", &NewGameBanner::gameTitle)
      .Field("window", &NewGameBanner::window)
      .Method("OnTryBtn", &NewGameBanner::OnTryBtn)
      .Method("OnHideBtn", &NewGameBanner::OnHideBtn);
}

void NewGameBanner::Awake() {
  SetShown(window, false);
  Listen(this, sub_);
}

void NewGameBanner::Start() { ReadLoaded(this); }
// Cancels a preview still downloading and takes its sprite back out of the interface system.
void NewGameBanner::OnDestroy() { preview_.Drop(); }

void NewGameBanner::Hide() { SetShown(window, false); }

void NewGameBanner::OnConfigsLoaded(const std::string& jsonAppData) {
  if (handled_ || !ScreenManager::IsInMenuScene()) return;
  // Set before the document is judged, so one that carries no usable banner also spends the turn.
  handled_ = true;
  RemoteConfig c = ParseRemoteConfig(jsonAppData);
  const RemoteBanner& b = c.NewGameBanner;
  // The banner needs an address to open, must not advertise this very game, and stays away once
  // the player has answered it. The answer is stored per id: "HasTried" plus "abc" gives
  // "HasTriedabc", so a banner with a new id shows again.
  if (!c.hasBanner || !b.IsActive || b.Id.empty() || b.Id == AppId(context()) ||
      Prefs().GetInt("HasTried" + b.Id) == 1 || b.AndroidUrl.empty())
    return Hide();
  // Stored only after the checks, so an empty gameId tells the button handlers that no banner was
  // accepted.
  gameId = b.Id;
  gameUrl = b.AndroidUrl;
  if (gameTitle) gameTitle->text = b.gameTitle;
  SetShown(window, true);
  if (previewImage) preview_.Load(context(), b.Image, previewImage);
}

void NewGameBanner::OnTryBtn() {
  if (gameId.empty()) return;
  // Stored and flushed before the address is opened, because the player may leave the game for the
  // store and not come back to it.
  Prefs().SetInt("HasTried" + gameId, 1);
  Prefs().Flush();
  Hide();
  Open(context(), gameUrl);
}

// Hiding counts as an answer just like trying: the same key is written, and this id is not offered
// again.
void NewGameBanner::OnHideBtn() {
  if (!gameId.empty()) {
    Prefs().SetInt("HasTried" + gameId, 1);
    Prefs().Flush();
  }
  Hide();
}

// ---- other games ----------------------------------------------------------------------------

namespace {
// Kept in the context and not in the widget, since a new widget is made with the menu and would
// forget that the list was closed.
struct AdsWidgetSession {
  bool dontShow = false;
};
}  // namespace

void AdsWidget::Describe(TypeBuilder<AdsWidget>& t) {
  t.Field("AdsBtnPrefab", &AdsWidget::AdsBtnPrefab)
      .Field("container", &AdsWidget::container)
      .Field("window", &AdsWidget::window)
      .Method("Close", &AdsWidget::Close);
}

bool& AdsWidget::dontShowOnThisSession() { return Context::Current().Get<AdsWidgetSession>().dontShow; }

void AdsWidget::Awake() {
  SetShown(window, false);
  if (dontShowOnThisSession()) return;
  Listen(this, sub_);
}

void AdsWidget::Start() {
  if (!dontShowOnThisSession()) ReadLoaded(this);
}

void AdsWidget::OnDestroy() { icons_.clear(); }

void AdsWidget::OnConfigsLoaded(const std::string& jsonAppData) {
  // The session flag is asked again because Close may have been pressed after this widget
  // subscribed.
  if (handled_ || dontShowOnThisSession() || !container) return;
  handled_ = true;
  RemoteConfig c = ParseRemoteConfig(jsonAppData);
  const bool ios = DataModel::isIOS();
  int added = 0;
  for (const RemoteApp& app : c.Apps) {
    // An entry without an id or a name would be a blank button.
    if (app.Id.empty() || app.Name.empty() || app.Id == AppId(context())) continue;
    GameObject* g = context().Instantiate(AdsBtnPrefab, vec3(0.0f), mathf::kIdentity, &container->transform());
    // Without the button object there is nothing to fill, and the window stays hidden because it
    // is shown only after the loop.
    if (!g) return;
    g->transform().SetLocalScale(vec3(1.0f));
    ++added;
    if (Text* label = g->GetComponentInChildren<Text>(true)) label->text = app.Name;
    Transform* iconAt = g->transform().Find("Icon");
    // A prefab without an "Icon" child takes the picture on the button's own image.
    Image* icon = iconAt ? iconAt->gameObject().GetComponent<Image>() : g->GetComponent<Image>();
    if (icon && !app.Icon.empty()) {
      // Held by pointer because the download callback keeps the address of its RemoteSprite, which
      // must not move when the vector grows.
      icons_.push_back(std::make_unique<RemoteSprite>());
      icons_.back()->Load(context(), app.Icon, icon);
    }
    if (Button* b = g->GetComponent<Button>()) {
      // Copied into the handler, since app belongs to the parsed document, which is gone when this
      // method returns.
      const std::string url = ios ? app.UrlIOS : app.UrlAndroid;
      Context* ctx = &context();
      b->onClick.Add([ctx, url] { Open(*ctx, url); });
    }
  }
  // A list without a single other game would be an empty window.
  if (added > 0) SetShown(window, true);
}

void AdsWidget::Close() {
  dontShowOnThisSession() = true;
  SetShown(window, false);
}

// ---- rate prompt ------------------------------------------------------------------------------

void ReviewGameWidget::Describe(TypeBuilder<ReviewGameWidget>& t) {
  t.Field("window", &ReviewGameWidget::window)
      .Field("askingLauchPeriod", &ReviewGameWidget::askingLauchPeriod)
      .Method("OnYesBtn", &ReviewGameWidget::OnYesBtn)
      .Method("OnLaterBtn", &ReviewGameWidget::OnLaterBtn)
      .Method("OnNeverBtn", &ReviewGameWidget::OnNeverBtn);
}

void ReviewGameWidget::Awake() { SetShown(window, false); }

namespace {
// The scene number of the last main menu seen. Leaving a match loads the
// menu twice in a row (the room's leave and the match's own return): the
// second load is the same start of the menu, not a new one.
struct MenuStarts {
  // Far below any scene index, so the first menu is not taken for the second load of a pair.
  int lastMenuScene = -100;
};
}  // namespace

void ReviewGameWidget::Start() {
  if (!MainMenuShowing() || Prefs().GetInt("NeverAskRate") == 1) return;
  const int scene = context().scenes().activeSceneIndex();
  int& last = context().Get<MenuStarts>().lastMenuScene;
  // With 4 seen last, scene 5 is skipped and scene 7 is counted. A skipped scene still becomes the
  // last one, so 6 straight after 5 is skipped as well.
  const bool again = scene == last + 1;
  last = scene;
  if (again) return;
  // Counted and stored before deciding, so starts that show nothing also move the period on. With
  // a period of 5 the prompt comes at counts 5, 10 and 15.
  const int count = Prefs().GetInt("MenuLaunchesCount") + 1;
  Prefs().SetInt("MenuLaunchesCount", count);
  Prefs().Flush();
  // A period of 0 or less would divide by zero: it means never ask.
  const bool ask = askingLauchPeriod > 0 && count % askingLauchPeriod == 0;
  // Without a store page the Yes button would have nothing to open, so the prompt is held back.
  SetShown(window, ask && !StorePageUrl(context()).empty());
}

void ReviewGameWidget::OnYesBtn() {
  SetShown(window, false);
  Open(context(), StorePageUrl(context()));
}

void ReviewGameWidget::OnLaterBtn() { SetShown(window, false); }

// Start tests this key before counting, so the launch count stops rising as well.
void ReviewGameWidget::OnNeverBtn() {
  Prefs().SetInt("NeverAskRate", 1);
  Prefs().Flush();
  SetShown(window, false);
}

}  // namespace roost
