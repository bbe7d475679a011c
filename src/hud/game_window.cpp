#include "hud/game_window.h"

#include <cstdio>

#include "camera_input/game_input_controller.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "match/game_controller.h"
#include "match/players_list_widget.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "rooms/chat_controller.h"
#include "rooms/kick_out_window.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameWindow)

void GameWindow::Describe(TypeBuilder<GameWindow>& t) {
  t.Inherit<MatchWindow>()
      .Field("TopInfoPanel", &GameWindow::TopInfoPanel)
      .Field("PlayerControlsPanel", &GameWindow::PlayerControlsPanel)
      .Field("CarControlsPanel", &GameWindow::CarControlsPanel)
      .Field("HeliControlsPanel", &GameWindow::HeliControlsPanel)
      .Field("PlaneControlsPanel", &GameWindow::PlaneControlsPanel)
      .Field("HorseControlsPanel", &GameWindow::HorseControlsPanel)
      .Field("PausePanel", &GameWindow::PausePanel)
      .Field("connectionPanel", &GameWindow::connectionPanel)
      .Field("WaitingOtherPlayersPanel", &GameWindow::WaitingOtherPlayersPanel)
      .Field("survivalEndPanel", &GameWindow::survivalEndPanel)
      .Field("sniperAimPanel", &GameWindow::sniperAimPanel)
      .Field("ChatWidget", &GameWindow::ChatWidget)
      .Field("playersList", &GameWindow::playersList)
      .Field("ammoCount", &GameWindow::ammoCount)
      .Field("grenadesCount", &GameWindow::grenadesCount)
      .Field("smokeGrenadesCount", &GameWindow::smokeGrenadesCount)
      .Field("molotovGrenadesCount", &GameWindow::molotovGrenadesCount)
      .Field("timelLabel", &GameWindow::timelLabel)
      .Field("connectionLog", &GameWindow::connectionLog)
      .Field("messageLabel", &GameWindow::messageLabel)
      .Field("healthLabel", &GameWindow::healthLabel)
      .Field("bindingsLabel", &GameWindow::bindingsLabel)
      .Field("chatLines", &GameWindow::chatLines)
      .Field("AimSprite", &GameWindow::AimSprite)
      .Field("crosshair", &GameWindow::crosshair)
      .Field("jetpackFuelIndicator", &GameWindow::jetpackFuelIndicator)
      .Field("getInCarButton", &GameWindow::getInCarButton)
      .Field("leaveCarButton", &GameWindow::leaveCarButton)
      .Field("useButton", &GameWindow::useButton)
      .Field("inspectWeaponButton", &GameWindow::inspectWeaponButton)
      .Field("cameraModeBtn", &GameWindow::cameraModeBtn)
      .Field("jetpackBtn", &GameWindow::jetpackBtn)
      .Field("sniperModeBtn", &GameWindow::sniperModeBtn)
      .Field("inventoryButton", &GameWindow::inventoryButton)
      .Field("inventaryWidget", &GameWindow::inventaryWidget)
      .Field("gameInputController", &GameWindow::gameInputController)
      .Field("testChat", &GameWindow::testChat)
      .Field("useTextPanel", &GameWindow::useTextPanel)
      .Field("useTextTitle", &GameWindow::useTextTitle)
      .Field("useTextInput", &GameWindow::useTextInput)
      .Method("OnPause", &GameWindow::OnPauseBtn)
      .Method("OnPauseExit", &GameWindow::OnPauseExit)
      .Method("OnUseButtonClick", &GameWindow::OnUseButtonClick)
      .Method("OnInspectWeaponButtonClick", &GameWindow::OnInspectWeaponButtonClick)
      .Method("OnInventoryBtn", &GameWindow::OnInventoryBtn)
      .Method("OnJetpackBtnTap", &GameWindow::OnJetpackBtnTap)
      .Method("OnNoclipBtnTap", &GameWindow::OnNoclipBtnTap)
      .Method("OnNextWeapon", &GameWindow::OnNextWeaponBtn)
      .Method("OnOpenChatBtn", &GameWindow::OnOpenChatBtn)
      .Method("OnWriteChatMeesgeBtn", &GameWindow::OnWriteChatMeesgeBtn)
      .Method("TestChatText", &GameWindow::TestChatText)
      .Method("OnMenuButtonClick", &GameWindow::OnMenuButtonClick)
      .Method("OnRestartButtonClick", &GameWindow::OnRestartButtonClick)
      .Method("ShowPlayersList", &GameWindow::ShowPlayersList)
      .Method("CloseUseTextUI", &GameWindow::CloseUseTextUI)
      .Method("OnUseTextOk", &GameWindow::OnUseTextOk);
}

GameWindow* GameWindow::instance() { return Instance<GameWindow>::Get(); }

const std::vector<std::pair<std::string, std::string>>& GameWindow::Bindings() {
  static const std::vector<std::pair<std::string, std::string>> kBindings = {
      {"W A S D / arrows", "move"},
      {"mouse", "look (click the view to capture the pointer)"},
      {"left mouse", "fire"},
      {"right mouse", "aim (hold)"},
      {"Space", "jump"},
      {"1 - 9 / wheel", "pick a weapon"},
      {"R", "reload"},
      {"G", "throw a grenade"},
      {"E", "use"},
      {"F", "get in / out of a vehicle"},
      {"V", "first / third person"},
      {"J", "jetpack (sandbox)"},
      {"T", "chat"},
      {"Tab", "players list"},
      {"Esc", "free the pointer, pause"},
      {"F11", "full screen"},
  };
  return kBindings;
}

const std::vector<std::pair<std::string, std::string>>& GameWindow::GamepadBindings() {
  static const std::vector<std::pair<std::string, std::string>> kBindings = {
      {"left stick / right stick", "move / look"}, {"right trigger / left trigger", "fire / aim (hold)"},
      {"A (bottom) / X (left)", "jump / reload"},  {"B (right) / Y (top)", "use / first, third person"},
      {"LB / RB", "previous / next weapon"},       {"d-pad up", "throw a grenade"},
      {"Start / Back", "pause / players list"},    {"d-pad, A, B in menus", "move, press, back"},
  };
  return kBindings;
}

std::string GameWindow::ClockText(double seconds) {
  if (!(seconds > 0.0)) seconds = 0.0;
  const long total = static_cast<long>(seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", (total / 60) % 60, total % 60);
  return buf;
}

void GameWindow::Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

void GameWindow::Awake() {
  MatchWindow::Awake();
  Instance<GameWindow>::Set(this);
  // A window already registered (a test's stand-in) keeps the link.
  if (!GameWindowLink::Get(context())) GameWindowLink::Set(this);
  if (gameInputController) gameInputController->host = this;
  finishSub_ = GameController::events().MatchFinidhed.Add([this] { Show(PausePanel, false); });
}

void GameWindow::Start() {
  Show(useButton, false);
  CloseUseTextUI();
  UpdateJetpackUIVisibility();
  OnEnterPlayerMode();
  Show(PausePanel, false);
  Show(sniperAimPanel, false);
  if (CurrentGameMode() == GameMode::ZombieSurvival) Show(timelLabel ? &timelLabel->gameObject() : nullptr, false);
  if (bindingsLabel) {
    std::string s;
    for (auto& [key, action] : Bindings()) s += key + "   " + action + "\n";
    s += "\nGamepad\n";
    for (auto& [key, action] : GamepadBindings()) s += key + "   " + action + "\n";
    bindingsLabel->SetText(s);
  }
  if (messageLabel) messageLabel->SetText("");
}

void GameWindow::OnDestroy() {
  GameController::events().MatchFinidhed.Remove(finishSub_);
  if (GameWindowLink::Get(context()) == this) GameWindowLink::Set(nullptr);
  if (gameInputController && gameInputController->host == this) gameInputController->host = nullptr;
  Instance<GameWindow>::Clear(this);
  MatchWindow::OnDestroy();
}

void GameWindow::Update() {
  if (timelLabel) {
    const GameMode mode = CurrentGameMode();
    const bool sinceLoad = mode == GameMode::Sandbox || mode == GameMode::Gathering || mode == GameMode::Maze;
    double t = context().time().timeSinceLevelLoad();
    if (!sinceLoad) {
      GameController* gc = GameController::instance(context());
      t = gc ? gc->TimeUntilTheEndOfLevel : 0.0;
    }
    timelLabel->SetText(ClockText(t));
  }
  if (messageLabel && messageUntil_ >= 0.0f && context().time().time > messageUntil_) {
    messageLabel->SetText("");
    messageUntil_ = -1.0f;
  }
}

// ---- panels ------------------------------------------------------------------------------

void GameWindow::OnPause() {
  Show(PausePanel, true);
  if (gameInputController) {
    gameInputController->CaptureCursor(false);
    gameInputController->StopAll();
  }
}

void GameWindow::OnPauseExit() {
  Show(PausePanel, false);
  if (gameInputController) gameInputController->StopAll();
}

bool GameWindow::IsPaused() const { return PausePanel && PausePanel->activeSelf(); }

bool GameWindow::BlocksPlay() const {
  GameController* gc = GameController::instance(context());
  return IsPaused() || (gc && gc->matchFinished) || (testChat && testChat->isFocused()) ||
         (useTextPanel && useTextPanel->activeSelf()) || (playersList && [&] {
           auto* w = playersList->GetComponent<PlayersListWidget>();
           return w && w->window && w->window->activeSelf();
         }());
}

void GameWindow::HideConnectionPanel() { Show(connectionPanel, false); }

void GameWindow::AddConnectionLog(const std::string& text) {
  if (connectionLog) connectionLog->SetText(connectionLog->text + "\n" + text);
}

void GameWindow::HideWaitingOtherPlayersPanel(int) { Show(WaitingOtherPlayersPanel, false); }
void GameWindow::ShowSurvivalPnel() { Show(survivalEndPanel, true); }

void GameWindow::ShowKickOutWindow() {
  if (auto* k = context().FindObjectOfType<KickOutWindow>(true)) k->Show(true);
}

void GameWindow::OnEnterSniperMode(bool on) { Show(sniperAimPanel, on); }

void GameWindow::ShowPlayersList() {
  if (auto* w = playersList ? playersList->GetComponent<PlayersListWidget>() : nullptr) w->ShowPlayersList();
}

// ---- control mode -----------------------------------------------------------------------

void GameWindow::OnEnterPlayerMode() {
  Show(CarControlsPanel, false);
  Show(PlayerControlsPanel, true);
  Show(getInCarButton, false);
  Show(useButton, false);
  Show(inspectWeaponButton, true);
  Show(inventoryButton, GameConfigData::instance().IsItemPlacementAllowed());
  Show(HeliControlsPanel, false);
  Show(PlaneControlsPanel, false);
  Show(HorseControlsPanel, false);
  Show(cameraModeBtn, true);
  ShowCrosshair(true);
  UpdateJetpackUIVisibility();
}

void GameWindow::OnEnterVehicleMode(VehicleType type) {
  Show(HeliControlsPanel, type == VehicleType::Heli);
  Show(PlaneControlsPanel, type == VehicleType::Plane);
  Show(HorseControlsPanel, type == VehicleType::Horse);
  Show(CarControlsPanel, type == VehicleType::Car || type == VehicleType::Moto);
  Show(PlayerControlsPanel, false);
  Show(useButton, false);
  Show(inspectWeaponButton, false);
  Show(inventoryButton, false);
  Show(inventaryWidget, false);
  Show(cameraModeBtn, false);
  Show(jetpackBtn, false);
}

void GameWindow::ShowGetInCarBtn(bool show) { Show(getInCarButton, show); }
void GameWindow::ShowCrosshair(bool show) { Show(crosshair ? &crosshair->gameObject() : nullptr, show); }
// Only a weapon with a scope shows the zoom button.
void GameWindow::ShowSniperButton(bool show) { Show(sniperModeBtn, show); }

// ---- weapons ------------------------------------------------------------------------------

void GameWindow::SetAmmo(int n) {
  if (ammoCount) ammoCount->SetText(std::to_string(n));
}

void GameWindow::SetGrenades(int val, int smokes, int molotov) {
  auto row = [](Text* t, int n) {
    if (!t) return;
    t->SetText(std::to_string(n));
    GameObject* r = t->transform().parent() ? &t->transform().parent()->gameObject() : &t->gameObject();
    r->SetActive(n != 0);
  };
  row(grenadesCount, val);
  row(smokeGrenadesCount, smokes);
  row(molotovGrenadesCount, molotov);
}

void GameWindow::HighlightAim() {
  if (AimSprite) AimSprite->color = Color(0.8f, 0.0f, 0.0f, 0.67f);
}
void GameWindow::DeHighlightAim() {
  if (AimSprite) AimSprite->color = Color(0.8f, 0.8f, 0.8f, 0.67f);
}
void GameWindow::HighlightCrosshair(bool on) {
  if (crosshair) crosshair->color = on ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1);
}

void GameWindow::OnNextWeapon(int sign) {
  GameInputController* in = gameInputController;
  if (IWeaponControls* w = in ? in->weapons() : nullptr) w->NextWeapon(sign);
}

// ---- use -----------------------------------------------------------------------------------

void GameWindow::ShowUseButton(bool show) { Show(useButton, show); }

void GameWindow::OnUseButtonClick() {
  GameInputController* in = gameInputController;
  if (CharacterMotor* m = in ? in->localPlayer() : nullptr) m->OnUseButtonClick();
}

void GameWindow::OnInspectWeaponButtonClick() {
  // Weapon inspection arrives with the weapons; without a player nothing.
}

void GameWindow::OpenUseTextUI(const std::string& title, const std::string& startText, int maxChars,
                               std::function<void(const std::string&)> onSubmit) {
  onUseTextSubmit_ = std::move(onSubmit);
  const int limit = std::max(0, maxChars);
  std::string text = startText;
  if (limit > 0 && static_cast<int>(text.size()) > limit) text.resize(limit);
  if (testChat) {
    testChatWasActive_ = testChat->gameObject().activeSelf();
    testChat->gameObject().SetActive(true);
    testChat->SetCharacterLimit(limit);
    testChat->SetText(text);
    useTextSub_ = testChat->onEndEdit.Add([this](const std::string& s) {
      auto cb = std::move(onUseTextSubmit_);
      CloseUseTextUI();
      if (cb) cb(s);
    });
    testChat->ActivateInputField();
    return;
  }
  if (!useTextPanel || !useTextInput) {
    context().log().Warning(
        "Runtime UseText UI creation failed. Assign GameWindow.Test Chat InputField or use mobile keyboard.");
    return;
  }
  if (useTextTitle) useTextTitle->SetText(title);
  useTextInput->SetCharacterLimit(limit);
  useTextInput->SetText(text);
  useTextPanel->SetActive(true);
  useTextInput->ActivateInputField();
}

void GameWindow::OnUseTextOk() {
  std::string s = useTextInput ? useTextInput->text : std::string();
  auto cb = std::move(onUseTextSubmit_);
  CloseUseTextUI();
  if (cb) cb(s);
}

void GameWindow::CloseUseTextUI() {
  onUseTextSubmit_ = nullptr;
  Show(useTextPanel, false);
  if (testChat && useTextSub_ >= 0) {
    testChat->onEndEdit.Remove(useTextSub_);
    useTextSub_ = -1;
    testChat->gameObject().SetActive(testChatWasActive_);
  }
}

// ---- inventory, jetpack ------------------------------------------------------------------------

void GameWindow::ShowInventary(bool show) {
  const GameMode mode = CurrentGameMode();
  if (!inventaryWidget) return;
  if (mode == GameMode::PvP || mode == GameMode::TeamFight) return Show(inventaryWidget, false);
  const bool allowed = GameConfigData::instance().IsItemPlacementAllowed();
  if (allowed && show)
    Show(inventaryWidget, !inventaryWidget->activeSelf());
  else
    Show(inventaryWidget, false);
}

void GameWindow::OnJetpackBtnTap() {
  if (gameInputController) gameInputController->OnJetpackBtnTap();
}

void GameWindow::UpdateJetpackUIVisibility() {
  Show(jetpackBtn, CurrentGameMode() == GameMode::Sandbox);
  Show(jetpackFuelIndicator ? &jetpackFuelIndicator->gameObject() : nullptr, false);
}

// ---- chat ------------------------------------------------------------------------------------

void GameWindow::SetChatText(const std::vector<std::string>& lines) {
  auto rowOf = [](Text* t) {
    return t->transform().parent() ? &t->transform().parent()->gameObject() : &t->gameObject();
  };
  for (Text* t : chatLines)
    if (t) rowOf(t)->SetActive(false);
  for (size_t i = 0; i < chatLines.size(); ++i) {
    Text* t = chatLines[i];
    if (!t) continue;
    if (i < lines.size()) {
      rowOf(t)->SetActive(true);
      t->SetText(lines[i]);
      if (lines[i].empty()) rowOf(t)->SetActive(false);
    } else {
      t->SetText("");
    }
  }
}

void GameWindow::SetChatStrings(const std::array<std::string, 5>& lines) {
  SetChatText(std::vector<std::string>(lines.begin(), lines.end()));
}

void GameWindow::OnOpenChatBtn() {
  if (ChatWidget) ChatWidget->SetActive(!ChatWidget->activeSelf());
}

void GameWindow::OnWriteChatMeesgeBtn() {
  if (ChatController* c = ChatController::Instance(context())) c->OpenKeyboard();
}

void GameWindow::TestChatText() {
  if (!testChat) return;
  if (ChatController* c = ChatController::Instance(context())) c->AddMessage(testChat->text);
}

// ---- status -------------------------------------------------------------------------------------

void GameWindow::RefreshHealth(float hitPoints, int) {
  if (healthLabel) healthLabel->SetText(std::to_string(static_cast<int>(std::max(0.0f, hitPoints))));
}

void GameWindow::SetJetpackFuel(float fill) {
  if (jetpackFuelIndicator) jetpackFuelIndicator->fillAmount = fill;
}

void GameWindow::ShowMessage(const std::string& text) {
  if (!messageLabel) return;
  messageLabel->SetText(text);
  messageUntil_ = static_cast<float>(context().time().time) + 3.0f;
}

bool GameWindow::AimCrossScreenPoint(vec2& out) {
  Image* img = AimSprite ? AimSprite : crosshair;
  auto* rt = img ? img->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!rt || !img->gameObject().activeInHierarchy()) return false;
  out = rt->screenCenter();
  return true;
}

// ---- scenes -------------------------------------------------------------------------------------

void GameWindow::OnMenuButtonClick() {
  if (gameInputController) gameInputController->CaptureCursor(false);
  GameController::LoadMainMenuScene(context());
}

void GameWindow::OnRestartButtonClick() { context().scenes().LoadScene("GameScene"); }

}  // namespace roost
