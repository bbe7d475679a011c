/*
 * Reacts to two GameController events: the local player's death opens the window and sets up its
 * button, killer name and countdown, and the end of the match closes it. The death handler fixes
 * leadsToMenu_ for that death, and Update and Continue both go by it. Update runs only while
 * counting_ is set and hands control to the button when the time is up. Continue then either
 * leaves for the menu or brings back the main interface and respawns the character, a step it
 * shares with the match-end handler.
 */
#include "match/my_killer_window.h"

#include <cstdio>

#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "core/localization.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_window.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(MyKillerWindow)

void MyKillerWindow::Describe(TypeBuilder<MyKillerWindow>& t) {
  t.Field("window", &MyKillerWindow::window)
      .Field("killerNameLabel", &MyKillerWindow::killerNameLabel)
      .Field("counterLabel", &MyKillerWindow::counterLabel)
      .Field("continueButton", &MyKillerWindow::continueButton)
      .Method("Continue", &MyKillerWindow::Continue);
}

void MyKillerWindow::OnEnable() {
  // Enabling can happen more than once. A second pass would add the handlers again, lose the first
  // ids and hide a window that is already open.
  if (subscribed_) return;
  subscribed_ = true;
  if (window) window->SetActive(false);
  GameController::Events& ev = GameController::events();
  finishedSub_ = ev.MatchFinidhed.Add([this] { OnMatchFinished(); });
  killedSub_ = ev.OurPlayerKilled.Add([this] { OnOurPlayerKilled(); });
}

void MyKillerWindow::OnDestroy() {
  // The ids mean something only after OnEnable has run.
  if (!subscribed_) return;
  GameController::Events& ev = GameController::events();
  ev.MatchFinidhed.Remove(finishedSub_);
  ev.OurPlayerKilled.Remove(killedSub_);
}

bool MyKillerWindow::isOpen() const { return window && window->activeSelf(); }

namespace {
std::string OneDecimal(float v) {
  char buf[32];
  // Rounded to one decimal, so 2.96 reads "3.0", and 0.04 reads "0.0" while the button is still
  // locked.
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

void MyKillerWindow::OnOurPlayerKilled() {
  const GameMode mode = CurrentGameMode();
  // A battle royale has no way back in: the window's one button, clickable
  // at once, leads to the menu instead of a respawn that never comes.
  leadsToMenu_ = GameModeUtil::IsBattleRoyale(mode);
  if (MatchWindow* w = MatchWindow::instance()) w->ShowMainUI(false);
  if (window) window->SetActive(true);
  // After the window is up: its label takes its key's text when first shown.
  if (continueButton) {
    // In the respawn case the button starts locked, and Update unlocks it when the countdown ends.
    continueButton->interactable = leadsToMenu_;
    if (Text* caption = continueButton->gameObject().GetComponentInChildren<Text>())
      caption->text = LocalizatioManager::GetStringByKey(leadsToMenu_ ? "menu" : "continue");
  }
  GameController* gc = GameController::instance();
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  MatchCharacter* killer = nullptr;
  // An id of 0 names no killer. The view may also be gone or carry no character, and then killer
  // stays null and the name label is hidden below.
  if (me && me->lastKillerId != 0)
    if (net::NetView* v = net::NetworkService::For(context()).FindView(me->lastKillerId))
      killer = v->gameObject().GetComponent<MatchCharacter>();
  if (killerNameLabel) {
    killerNameLabel->gameObject().SetActive(killer != nullptr);
    if (killer) killerNameLabel->text = killer->playerInfo.name;
  }
  // A new death restarts the count from the full time, whatever was left of an earlier one.
  counting_ = !leadsToMenu_;
  counter_ = kCountdown;
  if (counterLabel) {
    counterLabel->gameObject().SetActive(counting_);
    counterLabel->text = OneDecimal(counter_);
  }
}

void MyKillerWindow::Update() {
  if (!counting_) return;
  counter_ -= context().time().deltaTime;
  if (counter_ > 0.0f) {
    if (counterLabel) counterLabel->text = OneDecimal(counter_);
    return;
  }
  // Cleared first so that the unlocking below happens once per countdown.
  counting_ = false;
  if (continueButton) continueButton->interactable = true;
  if (counterLabel) counterLabel->gameObject().SetActive(false);
}

void MyKillerWindow::Continue() {
  // The menu path ends here: no respawn and no white screen.
  if (leadsToMenu_) {
    if (window) window->SetActive(false);
    if (GameController* gc = GameController::instance()) gc->GoToMainMenu();
    return;
  }
  if (MatchWindow* w = MatchWindow::instance()) w->ShowMainUI(true);
  if (window) window->SetActive(false);
  EndKillerCamera();
}

void MyKillerWindow::OnMatchFinished() {
  if (!isOpen()) return;
  // The match can end in mid-countdown, and Update must not go on counting for a closed window.
  counting_ = false;
  EndKillerCamera();
  if (window) window->SetActive(false);
}

void MyKillerWindow::EndKillerCamera() {
  GameController* gc = GameController::instance();
  // Without a controller or an own character nobody is respawned, but the white screen is still
  // asked for.
  if (MatchCharacter* me = gc ? gc->ourPlayer() : nullptr) me->Respawn();
  if (MatchWindow* w = MatchWindow::instance()) w->ShowRespawnWhiteScreen(true);
}

}  // namespace roost
