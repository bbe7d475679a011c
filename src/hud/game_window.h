#pragma once
// The match screen: the control panels of each way of moving (on foot, car,
// helicopter, plane, horse), the crosshair and aim sprite, the ammunition
// and grenade counters, the clock, chat lines, the use button, the text
// prompt of writable objects, the jetpack button (sandbox only), the
// inventory entry, the pause and connection panels and, through the match
// window it extends, the result tables. It keeps almost no logic beyond the
// clock and which panel shows.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "camera_input/control_contracts.h"
#include "match/game_window_link.h"
#include "match/match_window.h"
#include "platform/engine/sequence.h"

namespace roost {

class Button;
class GameInputController;
class Image;
class InputField;
class Text;

class GameWindow : public MatchWindow, public IGameWindow, public IControlsHost {
  ROOST_COMPONENT(GameWindow)
 public:
  GameObject *TopInfoPanel = nullptr, *PlayerControlsPanel = nullptr, *CarControlsPanel = nullptr,
             *HeliControlsPanel = nullptr, *PlaneControlsPanel = nullptr, *HorseControlsPanel = nullptr,
             *PausePanel = nullptr, *connectionPanel = nullptr, *WaitingOtherPlayersPanel = nullptr,
             *survivalEndPanel = nullptr, *sniperAimPanel = nullptr, *ChatWidget = nullptr, *playersList = nullptr;
  Text *ammoCount = nullptr, *grenadesCount = nullptr, *smokeGrenadesCount = nullptr, *molotovGrenadesCount = nullptr,
       *timelLabel = nullptr, *connectionLog = nullptr, *messageLabel = nullptr, *healthLabel = nullptr,
       *bindingsLabel = nullptr, *gamepadBindingsLabel = nullptr;
  std::vector<Text*> chatLines;
  Image *AimSprite = nullptr, *crosshair = nullptr, *jetpackFuelIndicator = nullptr;
  GameObject *getInCarButton = nullptr, *leaveCarButton = nullptr, *useButton = nullptr, *inspectWeaponButton = nullptr,
             *cameraModeBtn = nullptr, *jetpackBtn = nullptr, *sniperModeBtn = nullptr, *inventoryButton = nullptr,
             *inventaryWidget = nullptr;
  GameInputController* gameInputController = nullptr;
  InputField* testChat = nullptr;
  // The desktop's chat line (a phone types into its on-screen keyboard).
  InputField* chatInput = nullptr;
  // The text prompt: made at the first use when not authored.
  GameObject* useTextPanel = nullptr;
  Text* useTextTitle = nullptr;
  InputField* useTextInput = nullptr;
  Button* useTextOkButton = nullptr;
  Button* useTextCancelButton = nullptr;
  static void Describe(TypeBuilder<GameWindow>& t);

  static GameWindow* instance();
  // The keyboard and mouse bindings, one "key: action" line each.
  static const std::vector<std::pair<std::string, std::string>>& Bindings();
  static const std::vector<std::pair<std::string, std::string>>& GamepadBindings();
  // "mm:ss" of a time in seconds, the hours dropped.
  static std::string ClockText(double seconds);

  // ---- panels ----
  void OnPauseBtn() { OnPause(); }
  void OnPause() override;
  void OnPauseExit() override;
  bool IsPaused() const override;
  void HideConnectionPanel();
  void AddConnectionLog(const std::string& text);
  void HideWaitingOtherPlayersPanel(int roomPlayersCount);
  void ShowSurvivalPnel();
  void ShowKickOutWindow();
  void OnEnterSniperMode(bool on) override;
  // ---- control mode ----
  void OnEnterPlayerMode() override;
  void OnEnterVehicleMode(VehicleType type) override;
  void ShowGetInCarBtn(bool show);
  void ShowCrosshair(bool show) override;
  void ShowSniperButton(bool show) override;
  // ---- weapons ----
  void SetAmmo(int n) override;
  void SetGrenades(int val, int smokes, int molotov) override;
  void HighlightAim() override;
  void DeHighlightAim() override;
  void HighlightCrosshair(bool on);
  void OnNextWeapon(int sign) override;
  void OnNextWeaponBtn() { OnNextWeapon(1); }
  // ---- use ----
  void OnUseButtonClick() override;
  void OnInspectWeaponButtonClick();
  void OpenUseTextUI(const std::string& title, const std::string& startText, int maxChars,
                     std::function<void(const std::string&)> onSubmit);
  void CloseUseTextUI();
  void OnUseTextOk();
  void OnUseTextCancel() { CloseUseTextUI(); }
  // The built-in prompt "RuntimeUseTextUI" (hidden until opened).
  void CreateRuntimeUseTextUI();
  // The first `maxChars` characters (not bytes) of a text; all of it when
  // maxChars is 0 or less.
  static std::string CutToChars(const std::string& text, int maxChars);
  // ---- inventory, jetpack ----
  void ShowInventary(bool show);
  void OnInventoryBtn() { ShowInventary(true); }
  void OnJetpackBtnTap();
  void OnNoclipBtnTap() { OnJetpackBtnTap(); }
  void UpdateJetpackUIVisibility();
  // ---- chat ----
  void SetChatText(const std::vector<std::string>& lines);
  void OnOpenChatBtn();
  void OnWriteChatMeesgeBtn();
  void TestChatText();
  bool IsChatInputOpen() const;
  // ---- panel animations ----
  // Fades the panel's group opacity (startAlpha -1: from where it is now).
  void ShowPanel(GameObject* panel, float duration, float startAlpha, float endAlpha);
  void AnimatePanel(GameObject* panel, vec3 startPos, vec3 endPos, float duration);
  // ---- touch or desktop ----
  // The touch buttons show on a touch screen and hide while the keyboard
  // and mouse play, until the first touch.
  bool touchControlsShown() const { return touchControlsShown_ == 1; }
  void ShowTouchControls(bool show);
  // ---- scenes ----
  void OnMenuButtonClick();
  void OnRestartButtonClick();
  void OnEnterTPSCameraMode() {}
  void OnEnterFPSCameraMode() {}
  void ShowDamageFX() {}

  // IGameWindow
  void SetChatStrings(const std::array<std::string, 5>& lines) override;
  void ShowGetInButton(bool show) override { ShowGetInCarBtn(show); }
  void ShowUseButton(bool show) override;
  void RefreshHealth(float hitPoints, int maxHitPoints) override;
  void SetJetpackFuel(float fill) override;
  void ShowMessage(const std::string& text) override;
  void HideWaitingPanel() override { HideWaitingOtherPlayersPanel(0); }
  void RefreshKillCounter() override { UpdateFragsCount(); }
  bool AimCrossScreenPoint(vec2& out) override;
  // IControlsHost
  void OpenChat() override { OnWriteChatMeesgeBtn(); }
  void ShowPlayersList() override;
  bool IsPlayersListShown() const override;
  void ClosePlayersList() override;
  bool IsTyping() const override;
  void OnBodyguardKey() override;
  bool BlocksPlay() const override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void Show(GameObject* g, bool on);
  Sequence KeyboardCrt(std::string title, std::string text, int maxChars);
  Sequence OpenChatInputCrt();
  Sequence FadeCrt(GameObject* panel, float duration, float startAlpha, float endAlpha);
  Sequence MoveCrt(GameObject* panel, vec3 startPos, vec3 endPos, float duration);
  void OnUseTextEndEdit();
  void ForgetDestroyedPrompt();
  bool PromptUsable() const;
  void CloseChatInput();
  void UpdateTouchControls();
  std::function<void(const std::string&)> onUseTextSubmit_;
  bool testChatWasActive_ = false;
  int useTextSub_ = -1;
  int promptEndSub_ = -1;
  SequenceHandle keyboardSeq_{};
  int chatSubmitSub_ = -1, chatEndSub_ = -1;
  int touchControlsShown_ = -1;
  bool ownsPrompt_ = false;
  Weak<GameObject> promptRoot_;
  int64_t typingEndedFrame_ = -1;  // -1 until the first frame decides
  int finishSub_ = -1;
  float messageUntil_ = -1.0f;
};

}  // namespace roost
