#pragma once
// Everything the game remembers between launches apart from saved games and
// custom maps: the settings keys of StorageController and the coin balance of
// LocalStore, both in the preference store. Properties read or write the
// store on every access; nothing is cached except the balance copy.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace roost {

class ShopItem;

// Preference keys (shared with the screens that own some of them).
namespace prefkey {
inline constexpr const char* IsFirstLaunch = "IsFirstLaunch";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* SelectedPlayer = "SelectedPlayer";
inline constexpr const char* Hat = "Hat";
inline constexpr const char* Eyes = "Eyes";
inline constexpr const char* Smile = "Smile";
inline constexpr const char* Shoes = "Shoes";
inline constexpr const char* Costume = "Costume";
inline constexpr const char* Autoshoot = "Autoshoot";
inline constexpr const char* IsVibroAllowed = "IsVibroAllowed";
inline constexpr const char* IsPostProcessingEnabled = "IsPostProcessingEnabled";
inline constexpr const char* SSAO_Enabled = "SSAO_Enabled";
inline constexpr const char* UIScale_Large = "UIScale_Large";
inline constexpr const char* Shadows_Enabled = "Shadows_Enabled";
inline constexpr const char* Lightmaps_Enabled = "Lightmaps_Enabled";
inline constexpr const char* SelectedArenaId = "SelectedArenaId";
inline constexpr const char* mult_score = "mult_score";
inline constexpr const char* PlayerExp = "PlayerExp";
inline constexpr const char* Currency = "Currency";
inline constexpr const char* FirstLaunchCoinsGranted = "FirstLaunchCoinsGranted";
inline constexpr const char* SelectedGun = "SelectedGun";
inline constexpr const char* survival_score = "survival_score";
// Desktop settings.
inline constexpr const char* MasterVolume = "MasterVolume";          // float 0..1, default 1
inline constexpr const char* MouseSensitivity = "MouseSensitivity";  // float multiplier, default 1
inline constexpr const char* InvertY = "InvertY";                    // int 0/1
inline constexpr const char* Language = "Language";                  // "en", "ru"; empty: the system's
inline constexpr const char* FullScreen = "FullScreen";              // int 0/1
}  // namespace prefkey

class StorageController : public Component {
  ROOST_COMPONENT(StorageController)

 public:
  static constexpr float CarSpeedCoeff = 4.1f;

  static StorageController* instance();

  static bool IsFirstLaunch();
  static void SetIsFirstLaunch(bool first);
  // Never empty: an empty stored name is replaced by a random default first.
  static std::string PlayerName();
  static void SetPlayerName(std::string_view name);
  static std::string SelectedPlayer();
  static void SetSelectedPlayer(std::string_view id);
  static std::string SelectedHat();
  static void SetSelectedHat(std::string_view id);
  static std::string SelectedEyes();
  static void SetSelectedEyes(std::string_view id);
  static std::string SelectedSmile();
  static void SetSelectedSmile(std::string_view id);
  static std::string SelectedShoes();
  static void SetSelectedShoes(std::string_view id);
  static std::string SelectedCostume();
  static void SetSelectedCostume(std::string_view id);
  static bool AutoshootEnabled();
  static void SetAutoshootEnabled(bool on);
  static int IsVibroAllowed();
  static void SetIsVibroAllowed(int v);
  static bool IsPostProcessingEnabled();
  static void SetIsPostProcessingEnabled(bool on);

  // Desktop settings; each setter saves the store at once.
  static float MasterVolume();
  static void SetMasterVolume(float volume);  // kept within 0..1
  static float MouseSensitivity();
  static void SetMouseSensitivity(float multiplier);
  static bool InvertY();
  static void SetInvertY(bool on);
  static std::string Language();
  static void SetLanguage(std::string_view code);
  static bool FullScreen();
  static void SetFullScreen(bool on);
  // The stored volume into the listener's gain; the stored full-screen
  // choice to the window (which takes it on its next frame).
  static void ApplyMasterVolume();
  static void ApplyFullScreen();

  static std::string GetPlayerSelectedGun(std::string_view playerId);
  static void SetPlayerSelectedGun(std::string_view playerId, std::string_view gunId);
  static void SetTempWeaponAmmo(std::string_view weaponId, int value);
  static void IncreaseWinsCount();

  // Accessors nothing in the game calls yet, kept under their key names.
  static std::string SelectedGun();
  static void SetSelectedGun(std::string_view id);
  static int SurvivalScore();
  static void SetSurvivalScore(int score);  // keeps the best
  static int GetGunLevel(std::string_view gunId);
  static void SetGunLevel(std::string_view gunId, int level);
  static int GetPlayerTextureIndex(std::string_view playerId);
  static void SetPlayerTextureIndex(std::string_view playerId, int index);

  // A default name in the system language.
  static std::string GetRandoName();
  static const std::vector<std::string>& EnglishNames();
  static const std::vector<std::string>& RussianNames();

  // Enables or disables every post-processing behaviour of the loaded scenes
  // after the stored setting.
  static void ApplyPostProcessingState();
  static bool IsPostProcessingType(std::string_view typeName);

  void Awake() override;
  void OnDestroy() override;

 private:
  int sceneLoadedSub_ = 0;
  bool duplicate_ = false;
};

class LocalStore : public Component {
  ROOST_COMPONENT(LocalStore)

 public:
  static LocalStore* instance();

  // The stored balance; -1 when never set.
  static int currencyBalance();
  static void SetCurrencyBalance(int value);
  // Adds coins; the balance stops at the largest 32-bit value.
  static void GiveMoney(int val);
  static bool TakeMoney(int count);
  static bool BuyItem(ShopItem& item);
  static bool initialized();
  // Raised with the new balance.
  static Event<int>& CurrencyBalanceChanged();
  // Raised once the coin store has started, so the shop redraws.
  static Event<>& ShopRefreshRequested();

  void OnEnable() override;
  void OnDestroy() override;

 private:
  static void ApplyFirstLaunchGift();
};

// The device class several parts consult.
struct Device {
  static bool isWeakDevice();
};

}  // namespace roost
