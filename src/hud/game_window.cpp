/*
 * Runs the in-match window: callers switch its panels, labels and counters, and its buttons pass
 * on to the input controller, the chat and the game controller. Awake publishes the window, Start
 * puts it in its on-foot state, and Update refreshes the clock, the timed message and the touch
 * controls. Text entry starts in OpenUseTextUI, which stores a callback and hands it the text
 * through one of three kinds of input. IsTyping and BlocksPlay report when the window, not the
 * game, should have the player's input.
 */
#include "hud/game_window.h"

#include <cstdio>

#include "camera_input/game_input_controller.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "match/players_list_widget.h"
#include "npc/bodyguard_widget.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8.h"
#include "rooms/chat_controller.h"
#include "rooms/kick_out_window.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameWindow)

void GameWindow::Describe(TypeBuilder<GameWindow>& t) {
  // The strings are the names under which members are registered, so they need not follow a C++
  // rename. Two methods already differ: "OnPause" is bound to OnPauseBtn and "OnNextWeapon" to
  // OnNextWeaponBtn, since the plain names belong to other functions of this class.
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
      .Field("gamepadBindingsLabel", &GameWindow::gamepadBindingsLabel)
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
      .Field("useTextOkButton", &GameWindow::useTextOkButton)
      .Field("useTextCancelButton", &GameWindow::useTextCancelButton)
      .Field("chatInput", &GameWindow::chatInput)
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
      .Method("ShowKickOutWindow", &GameWindow::ShowKickOutWindow)
      .Method("OnRestartButtonClick", &GameWindow::OnRestartButtonClick)
      .Method("ShowPlayersList", &GameWindow::ShowPlayersList)
      .Method("CloseUseTextUI", &GameWindow::CloseUseTextUI)
      .Method("OnUseTextOk", &GameWindow::OnUseTextOk)
      .Method("OnUseTextCancel", &GameWindow::OnUseTextCancel);
}

GameWindow* GameWindow::instance() { return Instance<GameWindow>::Get(); }

// These pairs are display text that Start prints one per line. Changing an entry changes the help,
// not the control it describes.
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
      {"W / S, A / D (driving)", "gas / brake and reverse, steer"},
      {"Space, left mouse (driving)", "hand brake, fire a mounted gun"},
      {"Space, Shift / C (helicopter)", "climb, descend"},
      {"W / S, A / D (plane)", "throttle up / down (brake on the ground), bank"},
      {"Space, Shift / C (plane)", "nose up, nose down"},
      {"V", "first / third person"},
      {"J", "jetpack (sandbox)"},
      {"I", "inventory (sandbox)"},
      {"B / X (hold, let go)", "pick up or drop / throw what you hold"},
      {"Z C / = - / Delete", "turn it / nearer, farther / remove it"},
      {"H", "call / dismiss a bodyguard"},
      {"T", "chat"},
      {"Tab", "players list"},
      {"Esc", "free the pointer, pause"},
      {"F11", "full screen"},
  };
  return kBindings;
}

const std::vector<std::pair<std::string, std::string>>& GameWindow::GamepadBindings() {
  static const std::vector<std::pair<std::string, std::string>> kBindings = {
      {"left stick / right stick", "move / look"},
      {"right trigger / left trigger", "fire / aim (hold)"},
      {"A (bottom) / X (left)", "jump / reload"},
      {"B (right) / Y (top)", "use / first, third person"},
      {"LB / RB", "previous / next weapon"},
      {"d-pad up", "throw a grenade"},
      {"Start / Back", "pause / players list"},
      {"d-pad, A, B in menus", "move, press, back"},
      {"driving: left stick, RT / LT", "steer, gas / brake"},
      {"driving: A, X, B", "hand brake, fire, get out"},
      {"flying: left stick, RT / LT", "fly and turn (plane: throttle, bank), up / down"},
  };
  return kBindings;
}

void GameWindow::OnBodyguardKey() {
  if (BodyguardsWidget* w = BodyguardsWidget::instance()) w->OnKey();
}

std::string GameWindow::ClockText(double seconds) {
  // Written as a negated test so that NaN, which fails every comparison, becomes zero along with
  // negative times.
  if (!(seconds > 0.0)) seconds = 0.0;
  const long total = static_cast<long>(seconds);
  char buf[16];
  // Whole hours are dropped: 3725 seconds are 62 minutes and 5 seconds, shown as 02:05. Fractions
  // are cut, so 59.9 shows as 00:59.
  std::snprintf(buf, sizeof buf, "%02ld:%02ld", (total / 60) % 60, total % 60);
  return buf;
}

// Accepts null, so callers can pass panels that a particular window layout does not have.
void GameWindow::Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

void GameWindow::Awake() {
  MatchWindow::Awake();
  Instance<GameWindow>::Set(this);
  // A window already registered (a test's stand-in) keeps the link.
  if (!GameWindowLink::Get(context())) GameWindowLink::Set(this);
  // A back pointer to this window. OnDestroy has to clear it, but only while it still points here.
  if (gameInputController) gameInputController->host = this;
  // The handler captures this, so its id is kept for OnDestroy to remove it before the window is
  // gone.
  finishSub_ = GameController::events().MatchFinidhed.Add([this] { Show(PausePanel, false); });
}

void GameWindow::Start() {
  // The calls from here on set the starting state outright, whatever visibility the objects were
  // authored with.
  Show(useButton, false);
  if (chatInput) chatInput->gameObject().SetActive(false);
  CloseUseTextUI();
  UpdateJetpackUIVisibility();
  OnEnterPlayerMode();
  Show(PausePanel, false);
  Show(sniperAimPanel, false);
  // Zombie waves and a battle royale run with no match clock (it would
  // stand at 00:00): its box goes with the label.
  if ((CurrentGameMode() == GameMode::ZombieSurvival || GameModeUtil::IsBattleRoyale(CurrentGameMode())) &&
      timelLabel) {
    // The label's parent is taken to be its box; a label without a parent is hidden by itself.
    Transform* box = timelLabel->transform().parent();
    Show(box ? &box->gameObject() : &timelLabel->gameObject(), false);
  }
  if (bindingsLabel) {
    std::string keys, pad;
    for (auto& [key, action] : Bindings()) keys += key + "   " + action + "\n";
    for (auto& [key, action] : GamepadBindings()) pad += key + "   " + action + "\n";
    // The pad's list has a column of its own where the window has one.
    if (gamepadBindingsLabel) {
      gamepadBindingsLabel->SetText(pad);
    } else {
      keys += "\nGamepad\n" + pad;
    }
    bindingsLabel->SetText(keys);
  }
  if (messageLabel) messageLabel->SetText("");
}

void GameWindow::OnDestroy() {
  GameController::events().MatchFinidhed.Remove(finishSub_);
  // Runs while the text fields can still be reached, to take this window's handlers off them. It
  // also forgets a built-in prompt that was destroyed first, which clears ownsPrompt_ and so keeps
  // the next line from destroying it a second time.
  CloseUseTextUI();
  if (ownsPrompt_ && useTextPanel) context().Destroy(useTextPanel);
  // Cleared only if it is still this window: another one may hold the link, either from before
  // Awake or set since.
  if (GameWindowLink::Get(context()) == this) GameWindowLink::Set(nullptr);
  if (gameInputController && gameInputController->host == this) gameInputController->host = nullptr;
  Instance<GameWindow>::Clear(this);
  MatchWindow::OnDestroy();
}

void GameWindow::Update() {
  UpdateTouchControls();
  if (timelLabel) {
    const GameMode mode = CurrentGameMode();
    // These modes have no end to count down to, so the clock counts up from the level load. The
    // others show the controller's remaining time, or 00:00 while there is no controller.
    const bool sinceLoad = mode == GameMode::Sandbox || mode == GameMode::Gathering || mode == GameMode::Maze;
    double t = context().time().timeSinceLevelLoad();
    if (!sinceLoad) {
      GameController* gc = GameController::instance(context());
      t = gc ? gc->TimeUntilTheEndOfLevel : 0.0;
    }
    timelLabel->SetText(ClockText(t));
  }
  // A negative messageUntil_ means no message is waiting to be cleared, so the label is emptied
  // once per message and not on every frame.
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

// Any one of these conditions is enough. PromptUsable has to stand before the look at
// useTextPanel, because it rules out both a null panel and a built-in prompt that has already been
// destroyed.
bool GameWindow::BlocksPlay() const {
  GameController* gc = GameController::instance(context());
  // The open inventory frees the pointer to pick an item.
  return IsPaused() || (gc && gc->matchFinished) || IsTyping() || (PromptUsable() && useTextPanel->activeSelf()) ||
         IsPlayersListShown() || (inventaryWidget && inventaryWidget->activeInHierarchy());
}

// An authored prompt needs only its two pointers. The built-in one also needs promptRoot_ to be
// alive, since the plain pointers to its parts do not turn null when its canvas is destroyed.
bool GameWindow::PromptUsable() const { return useTextPanel && useTextInput && (!ownsPrompt_ || promptRoot_.get()); }

bool GameWindow::IsTyping() const {
  // The frame a text box closes still belongs to it: its Esc or Return must
  // not reach the game as well.
  return (testChat && testChat->isFocused()) || (chatInput && chatInput->isFocused()) ||
         (PromptUsable() && useTextInput->isFocused()) || context().time().frameCount == typingEndedFrame_;
}

// Goes by the widget's inner window, not by playersList itself, which may be active while the list
// is closed.
bool GameWindow::IsPlayersListShown() const {
  auto* w = playersList ? playersList->GetComponent<PlayersListWidget>() : nullptr;
  return w && w->window && w->window->activeSelf();
}

void GameWindow::ClosePlayersList() {
  if (auto* w = playersList ? playersList->GetComponent<PlayersListWidget>() : nullptr) w->Close();
}

void GameWindow::HideConnectionPanel() { Show(connectionPanel, false); }

void GameWindow::AddConnectionLog(const std::string& text) {
  // Each entry goes on a new line below the existing text, so the log keeps growing for as long as
  // entries arrive.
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
  // Sets each control to a fixed state and toggles none, so it can be called from any vehicle
  // mode, or twice in a row, with the same result. The inventory button depends on whether the
  // game configuration allows placing items.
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

// At most one vehicle panel ends up visible: Car and Moto share one, and a type that matches none
// of the tests leaves them all hidden. An open inventory is closed too; OnEnterPlayerMode later
// brings back its button but does not reopen the widget.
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
  ShowCrosshair(false);
}

void GameWindow::ShowGetInCarBtn(bool show) { Show(getInCarButton, show); }
void GameWindow::ShowCrosshair(bool show) { Show(crosshair ? &crosshair->gameObject() : nullptr, show); }
// Only a weapon with a scope shows the zoom button.
void GameWindow::ShowSniperButton(bool show) { Show(sniperModeBtn, show); }

// ---- weapons ------------------------------------------------------------------------------

void GameWindow::SetAmmo(int n) {
  if (!ammoCount) return;
  // The box around the figure goes with it.
  Transform* box = ammoCount->transform().parent();
  (box ? box->gameObject() : ammoCount->gameObject()).SetActive(n >= 0);
  // A negative count means there is no figure to show, so the box is hidden and the old text stays
  // in it. Zero is still shown as "0", unlike in the grenade rows, which vanish at zero.
  if (n >= 0) ammoCount->SetText(std::to_string(n));
}

// Each kind has a row of its own, hidden through the label's parent, or the label itself if it has
// none. With 2, 0 and 1 the smoke row disappears while the other two stay. Only zero hides a row;
// a negative count would keep it.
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
  // Both the controller and its weapon controls may be absent; the request is then dropped.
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

std::string GameWindow::CutToChars(const std::string& text, int maxChars) {
  // Zero or less means no limit, so the text comes back whole.
  if (maxChars <= 0) return text;
  return std::string(utf8::Prefix(text, static_cast<size_t>(maxChars)));
}

void GameWindow::OpenUseTextUI(const std::string& title, const std::string& startText, int maxChars,
                               std::function<void(const std::string&)> onSubmit) {
  // A request that is still waiting loses its callback here without it being called; only the
  // newest one can receive text.
  onUseTextSubmit_ = std::move(onSubmit);
  const int limit = std::max(0, maxChars);
  // 1. A touch screen types into its on-screen keyboard.
  if (context().Get<UiSystem>().keyboard().supported()) {
    // An earlier keyboard sequence must stop first, or it could wake later and take the callback
    // that was just stored.
    StopSequence(keyboardSeq_);
    keyboardSeq_ = StartSequence(KeyboardCrt(title, startText, maxChars));
    return;
  }
  // 2. An authored text box of the window.
  if (testChat) {
    // Remembered so that CloseUseTextUI can put the box back as it was, since it may be in view
    // for other uses.
    testChatWasActive_ = testChat->gameObject().activeSelf();
    testChat->gameObject().SetActive(true);
    testChat->SetCharacterLimit(limit);
    testChat->SetText(startText);
    // Removing the previous handler first keeps a reopened box from handling one end of edit
    // twice.
    if (useTextSub_ >= 0) testChat->onEndEdit.Remove(useTextSub_);
    useTextSub_ = testChat->onEndEdit.Add([this](const std::string& s) {
      // The callback is moved out first because CloseUseTextUI clears the member. No key is
      // checked here, so whatever ends the edit submits the text, unlike in OnUseTextEndEdit.
      auto cb = std::move(onUseTextSubmit_);
      CloseUseTextUI();
      if (cb) cb(s);
    });
    testChat->ActivateInputField();
    return;
  }
  // 3. The built-in prompt.
  ForgetDestroyedPrompt();
  // Built on first need and then reused: closing only hides it, so later calls find the pointers
  // set and skip the construction.
  if (!useTextPanel || !useTextInput) CreateRuntimeUseTextUI();
  if (!useTextPanel || !useTextInput) {
    context().log().Warning(
        "Runtime UseText UI creation failed. Assign GameWindow.Test Chat InputField or use mobile keyboard.");
    return;
  }
  if (useTextTitle) useTextTitle->SetText(title);
  useTextInput->SetCharacterLimit(limit);
  useTextInput->SetText(startText);
  // A negative id means no handler is attached. Without this test, opening the prompt again while
  // it is already open would add a second one.
  if (promptEndSub_ < 0)
    promptEndSub_ = useTextInput->onEndEdit.Add([this](const std::string&) { OnUseTextEndEdit(); });
  useTextPanel->SetActive(true);
  // The pointer is released so that the player can reach the OK and Cancel buttons.
  if (gameInputController) gameInputController->CaptureCursor(false);
  useTextInput->ActivateInputField();
}

// The strings are taken by value because the sequence goes on after OpenUseTextUI has returned,
// when references to the caller's strings might no longer be valid.
Sequence GameWindow::KeyboardCrt(std::string title, std::string text, int maxChars) {
  ScreenKeyboard& kb = context().Get<UiSystem>().keyboard();
  // If the keyboard refuses to open, the callback is dropped uncalled, just as when the player
  // cancels.
  if (!kb.Open(CutToChars(text, maxChars), title)) {
    onUseTextSubmit_ = nullptr;
    co_return;
  }
  while (kb.visible()) co_await NextFrame{};
  auto cb = std::move(onUseTextSubmit_);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  onUseTextSubmit_ = nullptr;
  // The callback runs only if the entry was completed, not merely closed. Open was given no limit,
  // so the typed text is cut here as well as the starting text above.
  if (kb.done() && cb) cb(CutToChars(kb.text(), maxChars));
}

void GameWindow::OnUseTextEndEdit() {
  // Once the prompt is hidden, a late end of edit has nothing left to decide.
  if (!useTextPanel || !useTextPanel->activeSelf()) return;
  const Input& in = context().Get<Input>();
  // Editing may also end because focus moved elsewhere, for instance to a button. Only Return,
  // keypad Enter and Escape close the prompt from here; after anything else it stays open and its
  // buttons decide.
  if (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::KeypadEnter)) {
    OnUseTextOk();
  } else if (in.GetKeyDown(Key::Escape)) {
    // Esc, which a desktop player reaches for first, is Cancel.
    CloseUseTextUI();
  }
}

void GameWindow::OnUseTextOk() {
  // The text and the callback are both taken before closing, which clears the callback. The call
  // comes last so that a callback which opens another prompt does not have the new one closed
  // straight after.
  std::string s = useTextInput ? useTextInput->text : std::string();
  auto cb = std::move(onUseTextSubmit_);
  CloseUseTextUI();
  if (cb) cb(s);
}

void GameWindow::ForgetDestroyedPrompt() {
  // The built-in prompt is an object of its own and may go first when the
  // scene ends.
  if (!ownsPrompt_ || promptRoot_) return;
  // With ownership dropped and the pointers cleared, nothing touches the destroyed parts any more,
  // and the next OpenUseTextUI builds a new prompt. The subscription id is reset without a Remove,
  // because the field that held the handler is gone.
  ownsPrompt_ = false;
  useTextPanel = nullptr;
  useTextTitle = nullptr;
  useTextInput = nullptr;
  useTextOkButton = useTextCancelButton = nullptr;
  promptEndSub_ = -1;
}

// Serves as cancel and as cleanup: the pending callback is discarded, never called, so the
// submitting paths take it out beforehand. Each step checks its own state, which allows calls with
// nothing open, as Start and OnDestroy may make.
void GameWindow::CloseUseTextUI() {
  ForgetDestroyedPrompt();
  onUseTextSubmit_ = nullptr;
  // This has to come before the panel is hidden, as activeSelf is what tells whether a prompt was
  // open. The recorded frame keeps IsTyping true until the frame ends.
  if (useTextPanel && useTextPanel->activeSelf()) typingEndedFrame_ = context().time().frameCount;
  StopSequence(keyboardSeq_);
  keyboardSeq_ = {};
  if (useTextInput && promptEndSub_ >= 0) {
    // The handler goes before the field is deactivated, so an end of edit raised by the
    // deactivation cannot come back into OnUseTextEndEdit.
    useTextInput->onEndEdit.Remove(promptEndSub_);
    promptEndSub_ = -1;
    useTextInput->DeactivateInputField();
  }
  Show(useTextPanel, false);
  if (testChat && useTextSub_ >= 0) {
    testChat->onEndEdit.Remove(useTextSub_);
    useTextSub_ = -1;
    testChat->gameObject().SetActive(testChatWasActive_);
  }
}

void GameWindow::CreateRuntimeUseTextUI() {
  Context& ctx = context();
  // A screen canvas of its own above everything, so its scaler sizes the box
  // against the screen whatever the match canvas does.
  GameObject* root = ui::CreateCanvas(ctx, "RuntimeUseTextUI", vec2(1280, 720), 0.5f, 999);
  root->GetComponent<RectTransform>()->Stretch();
  // Creates a child on the UI layer and places it: "at" is the anchor within the parent, in
  // fractions, and "pos" the offset from it.
  auto element = [&](const char* name, GameObject* parent, vec2 at, vec2 size, vec2 pos = vec2(0.0f)) {
    GameObject* g = ui::CreateElement(ctx, name, parent);
    g->SetLayer(layer::UI);
    g->GetComponent<RectTransform>()->Place(at, size, pos);
    return g;
  };
  auto text = [&](GameObject* g, const std::string& s, float size, Color color, TextAnchor align) {
    Text* t = g->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Labels must not catch the pointer, or a caption would cover the button or field it lies on.
    t->raycastTarget = false;
    t->wrap = false;
    return t;
  };
  GameObject* panel = element("Panel", root, vec2(0.5f), vec2(0.0f));
  // Stretched over the whole canvas, so its dark image dims the screen behind the box.
  panel->GetComponent<RectTransform>()->Stretch();
  panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.65f);
  GameObject* box = element("Box", panel, vec2(0.5f), vec2(720, 240));
  box->AddComponent<Image>()->color = Color(0.12f, 0.12f, 0.12f, 0.95f);

  GameObject* title = element("Title", box, vec2(0, 1), vec2(680, 40), vec2(20, -16));
  useTextTitle = text(title, "", 28, Color(1, 1, 1, 1), TextAnchor::UpperLeft);

  GameObject* field = element("InputField", box, vec2(0.5f, 1), vec2(680, 60), vec2(0, -76));
  // With the pivot on the top edge, the field runs from 76 to 136 below the top of the box. The
  // buttons, pivoted at the bottom, start at 240 - 20 - 60 = 160, which leaves a gap of 24.
  field->GetComponent<RectTransform>()->pivot = vec2(0.5f, 1);
  field->AddComponent<Image>()->color = Color(1, 1, 1, 1);
  GameObject* hint = element("Placeholder", field, vec2(0.5f), vec2(0.0f));
  hint->GetComponent<RectTransform>()->Stretch();
  // On a stretched rectangle sizeDelta is added to the parent's size, so -24 leaves 12 units free
  // on either side: 656 of the field's 680. The typed text below uses the same inset, so it starts
  // where the hint did.
  hint->GetComponent<RectTransform>()->sizeDelta = vec2(-24, 0);
  Text* hintText = text(hint, "Type...", 26, Color(0, 0, 0, 0.45f), TextAnchor::MiddleLeft);
  GameObject* value = element("Text", field, vec2(0.5f), vec2(0.0f));
  value->GetComponent<RectTransform>()->Stretch();
  value->GetComponent<RectTransform>()->sizeDelta = vec2(-24, 0);
  Text* valueText = text(value, "", 26, Color(0, 0, 0, 1), TextAnchor::MiddleLeft);
  useTextInput = field->AddComponent<InputField>();
  useTextInput->textComponent = valueText;
  useTextInput->placeholder = hintText;

  // Buttons are 300 wide and centred on x: at -170 one spans -320 to -20, at 170 the other spans
  // 20 to 320, leaving 40 between them.
  auto button = [&](const char* name, const char* caption, float x, void (GameWindow::*action)()) {
    GameObject* b = element(name, box, vec2(0.5f, 0), vec2(300, 60), vec2(x, 20));
    b->GetComponent<RectTransform>()->pivot = vec2(0.5f, 0);
    b->AddComponent<Image>()->color = Color(0.85f, 0.85f, 0.85f, 1);
    Button* btn = b->AddComponent<Button>();
    GameObject* l = element("Text", b, vec2(0.5f), vec2(0.0f));
    l->GetComponent<RectTransform>()->Stretch();
    text(l, caption, 26, Color(0, 0, 0, 1), TextAnchor::MiddleCenter);
    // The prompt's canvas is separate from the window and may outlive it, so a click goes through
    // a weak reference and does nothing once the window is gone.
    Weak<GameWindow> self(this);
    btn->onClick.Add([self, action] {
      if (GameWindow* w = self.get()) (w->*action)();
    });
    return btn;
  };
  useTextOkButton = button("OKButton", "OK", -170, &GameWindow::OnUseTextOk);
  useTextCancelButton = button("CancelButton", "Cancel", 170, &GameWindow::OnUseTextCancel);
  // The panel pointer takes the canvas root, not the "Panel" child, so showing, hiding and
  // destroying it cover the whole prompt.
  useTextPanel = root;
  promptRoot_ = root;
  ownsPrompt_ = true;
  root->SetActive(false);
}

// ---- inventory, jetpack ------------------------------------------------------------------------

void GameWindow::ShowInventary(bool show) {
  const GameMode mode = CurrentGameMode();
  if (!inventaryWidget) return;
  if (mode == GameMode::PvP || mode == GameMode::TeamFight) return Show(inventaryWidget, false);
  const bool allowed = GameConfigData::instance().IsItemPlacementAllowed();
  // Asking to show works as a toggle: a second call with true closes the open inventory. False
  // closes it, as does any call when item placement is not allowed.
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
  // The fuel gauge is hidden here in every mode, sandbox included; SetJetpackFuel changes its fill
  // but not its visibility.
  Show(jetpackFuelIndicator ? &jetpackFuelIndicator->gameObject() : nullptr, false);
}

// ---- chat ------------------------------------------------------------------------------------

void GameWindow::SetChatText(const std::vector<std::string>& lines) {
  auto rowOf = [](Text* t) {
    return t->transform().parent() ? &t->transform().parent()->gameObject() : &t->gameObject();
  };
  for (Text* t : chatLines)
    if (t) rowOf(t)->SetActive(false);
  // Lines and labels are matched by index. With five labels and three lines, the last two labels
  // are blanked and their rows stay hidden; lines beyond the last label are dropped. A null label
  // still uses up its index, so its line is not shown, and an empty line hides its row.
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
  ChatController* c = ChatController::Instance(context());
  if (!c) return;
  // A phone types into its on-screen keyboard; a desktop into the chat line.
  if (context().Get<UiSystem>().keyboard().supported() || !chatInput) return c->OpenKeyboard();
  // Pressing the chat key again must not wipe a half-typed message.
  if (IsChatInputOpen()) return;
  if (gameInputController) gameInputController->CaptureCursor(false);
  chatInput->gameObject().SetActive(true);
  // The limit is worked out from the player's name, so it is set anew at each opening.
  chatInput->SetCharacterLimit(ChatController::MessageLimit(StorageController::PlayerName()));
  chatInput->SetText("");
  // Both handlers are attached once and stay on after CloseChatInput, with their ids kept. Adding
  // them at every opening would post each message several times.
  if (chatSubmitSub_ < 0)
    chatSubmitSub_ = chatInput->onSubmit.Add([this](const std::string& text) {
      if (ChatController* chat = ChatController::Instance(context())) chat->AddMessage(text);
    });
  if (chatEndSub_ < 0) chatEndSub_ = chatInput->onEndEdit.Add([this](const std::string&) { CloseChatInput(); });
  StartSequence(OpenChatInputCrt());
}

Sequence GameWindow::OpenChatInputCrt() {
  // Focus comes a frame later, so the T that opened the line is not typed.
  co_await NextFrame{};
  // The line may have been closed or hidden during the frame of waiting, so it is checked again
  // before it takes focus.
  if (chatInput && chatInput->gameObject().activeInHierarchy()) chatInput->ActivateInputField();
}

bool GameWindow::IsChatInputOpen() const { return chatInput && chatInput->gameObject().activeSelf(); }

void GameWindow::CloseChatInput() {
  if (!chatInput) return;
  typingEndedFrame_ = context().time().frameCount;
  chatInput->SetTextWithoutNotify("");
  chatInput->gameObject().SetActive(false);
}

void GameWindow::TestChatText() {
  if (!testChat) return;
  if (ChatController* c = ChatController::Instance(context())) c->AddMessage(testChat->text);
}

// ---- status -------------------------------------------------------------------------------------

void GameWindow::RefreshHealth(float hitPoints, int) {
  // The fraction is cut, not rounded: 99.9 shows as 99 and 0.6 as 0. Damage below zero also shows
  // as 0.
  if (healthLabel) healthLabel->SetText(std::to_string(static_cast<int>(std::max(0.0f, hitPoints))));
}

void GameWindow::SetJetpackFuel(float fill) {
  if (jetpackFuelIndicator) jetpackFuelIndicator->fillAmount = fill;
}

void GameWindow::ShowMessage(const std::string& text) {
  if (!messageLabel) return;
  messageLabel->SetText(text);
  // Gives the text three seconds, after which Update clears it. A new message replaces the old one
  // and starts the time over.
  messageUntil_ = static_cast<float>(context().time().time) + 3.0f;
}

bool GameWindow::AimCrossScreenPoint(vec2& out) {
  // AimSprite takes precedence whenever it is assigned. If it is hidden, the result is false even
  // with a visible crosshair, and out is left untouched.
  Image* img = AimSprite ? AimSprite : crosshair;
  auto* rt = img ? img->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!rt || !img->gameObject().activeInHierarchy()) return false;
  out = rt->screenCenter();
  return true;
}

// ---- panel animations -----------------------------------------------------------------------------

void GameWindow::ShowPanel(GameObject* panel, float duration, float startAlpha, float endAlpha) {
  if (panel) StartSequence(FadeCrt(panel, duration, startAlpha, endAlpha));
}

Sequence GameWindow::FadeCrt(GameObject* panel, float duration, float startAlpha, float endAlpha) {
  Weak<GameObject> target(panel);
  CanvasGroup* group = panel->GetComponent<CanvasGroup>();
  if (!group) group = panel->AddComponent<CanvasGroup>();
  // The panel may be destroyed while the sequence waits between frames, so the group is held
  // weakly and tested again on every pass.
  Weak<CanvasGroup> g(group);
  // A start alpha of exactly -1 means to begin from the panel's present alpha. It is read once
  // here, so the fade's own changes do not shift the starting point.
  const float from = startAlpha == -1.0f ? group->alpha : startAlpha;
  for (float t = 0.0f; t < duration && g;) {
    g->alpha = mathf::Lerp(from, endAlpha, t / duration);
    co_await NextFrame{};
    t += context().time().deltaTime;
  }
  // The loop stops before writing the end value, so it is set here exactly. A duration of zero or
  // less skips the loop, and with it the division, and lands here at once.
  if (g) g->alpha = endAlpha;
}

void GameWindow::AnimatePanel(GameObject* panel, vec3 startPos, vec3 endPos, float duration) {
  // MoveCrt relies on this check: without a RectTransform there would be nothing for it to move.
  if (panel && panel->GetComponent<RectTransform>()) StartSequence(MoveCrt(panel, startPos, endPos, duration));
}

Sequence GameWindow::MoveCrt(GameObject* panel, vec3 startPos, vec3 endPos, float duration) {
  Weak<RectTransform> rt(panel->GetComponent<RectTransform>());
  for (float t = 0.0f; t < duration && rt;) {
    const vec3 p = mathf::Lerp(startPos, endPos, t / duration);
    // Only x and y are used; the z of both positions has no effect.
    rt->anchoredPosition = vec2(p);
    co_await NextFrame{};
    t += context().time().deltaTime;
  }
  if (rt) rt->anchoredPosition = vec2(endPos);
}

// ---- touch or desktop -----------------------------------------------------------------------------

namespace {
// The buttons a thumb needs and a keyboard does not. The look area stays
// (a click into it captures the mouse), and so do the use and get-in
// prompts, which say what E and F would do, and the inventory entry (I
// opens it too, but the button tells that there is one).
constexpr const char* kTouchButtons[] = {"Fire",    "Jump",       "Grenade", "Reload",    "Sniper",
                                         "Jetpack", "NextWeapon", "Inspect", "CameraMode"};
// The look area's left anchor on touch screens, as a fraction of its parent's width: on a parent
// 1000 units wide it starts at 450, leaving the left part to the stick.
constexpr float kLookAreaLeft = 0.45f;
}  // namespace

void GameWindow::UpdateTouchControls() {
  const bool touch = context().Get<Input>().touchSupported();
  // Asked every frame, but the panels are reworked only when the answer differs from the one last
  // applied.
  if (touchControlsShown_ != static_cast<int>(touch)) ShowTouchControls(touch);
}

void GameWindow::ShowTouchControls(bool show) {
  touchControlsShown_ = show ? 1 : 0;
  auto keepOutOfSight = [show](GameObject* panel, std::initializer_list<const char*> names) {
    if (!panel) return;
    for (const char* name : names) {
      Transform* t = panel->transform().Find(name);
      // Layouts need not contain every button; a missing one is skipped.
      if (!t) continue;
      // Their own code still shows and hides them; the group only keeps them
      // out of sight and out of the pointer's way.
      CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
      if (!g) g = t->gameObject().AddComponent<CanvasGroup>();
      g->alpha = show ? 1.0f : 0.0f;
      g->blocksRaycasts = show;
      g->interactable = show;
    }
  };
  // The pedals, arrows and lift buttons of the vehicles are keys on a
  // desktop too.
  keepOutOfSight(CarControlsPanel, {"Left", "Right", "Gas", "Brake", "Shoot"});
  keepOutOfSight(HeliControlsPanel, {"Up", "Down", "Shoot"});
  keepOutOfSight(PlaneControlsPanel, {"Up", "Down", "Shoot"});
  // The vehicles' sticks take no clicks from a mouse, which captures.
  for (GameObject* panel : {HeliControlsPanel, PlaneControlsPanel, HorseControlsPanel})
    if (Transform* stick = panel ? panel->transform().Find("JoystickArea") : nullptr)
      if (auto* img = stick->gameObject().GetComponent<Image>()) img->raycastTarget = show;
  // The vehicle panels are already done by now, so a window without on-foot controls can stop
  // here.
  if (!PlayerControlsPanel) return;
  Transform& controls = PlayerControlsPanel->transform();
  // keepOutOfSight takes an initializer_list, which an array does not convert to, so each name is
  // passed as a list of one.
  for (const char* name : kTouchButtons) keepOutOfSight(PlayerControlsPanel, {name});
  // Without a stick the mouse can capture from anywhere in the view.
  if (Transform* stick = controls.Find("JoystickArea"))
    if (auto* img = stick->gameObject().GetComponent<Image>()) img->raycastTarget = show;
  // With the stick out of use, the look area is widened to the left edge of its parent, so a click
  // there captures the mouse too.
  if (Transform* look = controls.Find("LookArea"))
    if (auto* rt = look->gameObject().GetComponent<RectTransform>()) rt->anchorMin.x = show ? kLookAreaLeft : 0.0f;
}

// ---- scenes -------------------------------------------------------------------------------------

void GameWindow::OnMenuButtonClick() {
  // The menu needs a free pointer, so the capture is released before leaving the match.
  if (gameInputController) gameInputController->CaptureCursor(false);
  GameController::LoadMainMenuScene(context());
}

void GameWindow::OnRestartButtonClick() { context().scenes().LoadScene("GameScene"); }

}  // namespace roost
