/*
 * Reads and writes the player's settings, choices and coins in the preference store, and carries
 * some of them over to the sound, the window and the renderer. The accessors are static and work
 * without a component; the StorageController object fills in defaults at start and reapplies the
 * post-processing switch after each scene load. Coin changes all pass through SetCurrencyBalance,
 * which stores the value and then tells the listeners. The events and the started flag sit in a
 * per-context CoinState, so they outlast the LocalStore object that first set them up.
 */
#include "core/storage.h"

#include <algorithm>
#include <climits>

#include "core/data_model.h"
#include "core/game_settings.h"
#include "core/prefs.h"
#include "core/shop_item.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/web/app_services.h"

namespace roost {

ROOST_COMPONENT_IMPL(StorageController)
ROOST_COMPONENT_IMPL(LocalStore)

namespace {

std::string Str(const char* key) { return Prefs().GetString(key); }
void SetStr(const char* key, std::string_view v) { Prefs().SetString(key, v); }

// Per-game state of the coin store: survives the store object's scene.
struct CoinState {
  // Set by the first LocalStore enabled in this context; later ones skip the start-up steps.
  bool initialized = false;
  int cachedBalance = -1;
  Event<int> balanceChanged;
  Event<> shopRefresh;
};
CoinState& Coins() { return Context::Current().Get<CoinState>(); }

}  // namespace

// ---- StorageController --------------------------------------------------

StorageController* StorageController::instance() { return Instance<StorageController>::Get(); }

// Stored the other way round: 1 means the first launch is over, and 0 still counts as first.
bool StorageController::IsFirstLaunch() { return Prefs().GetInt(prefkey::IsFirstLaunch) == 0; }
void StorageController::SetIsFirstLaunch(bool first) { Prefs().SetInt(prefkey::IsFirstLaunch, first ? 0 : 1); }

// Reading can write: a random name is stored when there is none, so later calls return that same
// name and do not draw a new one.
std::string StorageController::PlayerName() {
  while (Str(prefkey::PlayerName).empty()) SetStr(prefkey::PlayerName, GetRandoName());
  return Str(prefkey::PlayerName);
}
void StorageController::SetPlayerName(std::string_view name) { SetStr(prefkey::PlayerName, name); }
std::string StorageController::SelectedPlayer() { return Str(prefkey::SelectedPlayer); }
void StorageController::SetSelectedPlayer(std::string_view id) { SetStr(prefkey::SelectedPlayer, id); }
std::string StorageController::SelectedHat() { return Str(prefkey::Hat); }
void StorageController::SetSelectedHat(std::string_view id) { SetStr(prefkey::Hat, id); }
std::string StorageController::SelectedEyes() { return Str(prefkey::Eyes); }
void StorageController::SetSelectedEyes(std::string_view id) { SetStr(prefkey::Eyes, id); }
std::string StorageController::SelectedSmile() { return Str(prefkey::Smile); }
void StorageController::SetSelectedSmile(std::string_view id) { SetStr(prefkey::Smile, id); }
std::string StorageController::SelectedShoes() { return Str(prefkey::Shoes); }
void StorageController::SetSelectedShoes(std::string_view id) { SetStr(prefkey::Shoes, id); }
std::string StorageController::SelectedCostume() { return Prefs().GetString(prefkey::Costume, ""); }
void StorageController::SetSelectedCostume(std::string_view id) { SetStr(prefkey::Costume, id); }
bool StorageController::AutoshootEnabled() { return Prefs().GetInt(prefkey::Autoshoot) == 1; }
void StorageController::SetAutoshootEnabled(bool on) { Prefs().SetInt(prefkey::Autoshoot, on ? 1 : 0); }
int StorageController::IsVibroAllowed() { return Prefs().GetInt(prefkey::IsVibroAllowed); }
void StorageController::SetIsVibroAllowed(int v) { Prefs().SetInt(prefkey::IsVibroAllowed, v); }
// On unless stored otherwise; the fallback matches the default that Awake writes.
bool StorageController::IsPostProcessingEnabled() { return Prefs().GetInt(prefkey::IsPostProcessingEnabled, 1) == 1; }
void StorageController::SetIsPostProcessingEnabled(bool on) {
  Prefs().SetInt(prefkey::IsPostProcessingEnabled, on ? 1 : 0);
}

float StorageController::MasterVolume() {
  // Limited on reading as well as on writing, so a stored 1.7 still comes back as 1.0.
  return std::clamp(Prefs().GetFloat(prefkey::MasterVolume, 1.0f), 0.0f, 1.0f);
}
void StorageController::SetMasterVolume(float volume) {
  Prefs().SetFloat(prefkey::MasterVolume, std::clamp(volume, 0.0f, 1.0f));
  Prefs().Flush();
}
float StorageController::MouseSensitivity() { return Prefs().GetFloat(prefkey::MouseSensitivity, 1.0f); }
void StorageController::SetMouseSensitivity(float multiplier) {
  Prefs().SetFloat(prefkey::MouseSensitivity, multiplier);
  Prefs().Flush();
}
bool StorageController::InvertY() { return Prefs().GetInt(prefkey::InvertY, 0) == 1; }
void StorageController::SetInvertY(bool on) {
  Prefs().SetInt(prefkey::InvertY, on ? 1 : 0);
  Prefs().Flush();
}
std::string StorageController::Language() { return Prefs().GetString(prefkey::Language); }
void StorageController::SetLanguage(std::string_view code) {
  Prefs().SetString(prefkey::Language, code);
  Prefs().Flush();
}
bool StorageController::FullScreen() { return Prefs().GetInt(prefkey::FullScreen, 0) == 1; }
void StorageController::SetFullScreen(bool on) {
  Prefs().SetInt(prefkey::FullScreen, on ? 1 : 0);
  Prefs().Flush();
}

void StorageController::ApplyMasterVolume() { AudioSystem::For(Context::Current()).volume = MasterVolume(); }
// With the setting off this sends 0, which is a request as well, so Awake calls it only when the
// setting is on.
void StorageController::ApplyFullScreen() { Context::Current().screen().fullScreenRequest = FullScreen() ? 1 : 0; }

std::string StorageController::GetPlayerSelectedGun(std::string_view playerId) {
  // One gun per character: the id "rex" gives the key "rex_gun". The getter and the setter must
  // build the key alike.
  return Prefs().GetString(std::string(playerId) + "_gun");
}
void StorageController::SetPlayerSelectedGun(std::string_view playerId, std::string_view gunId) {
  Prefs().SetString(std::string(playerId) + "_gun", gunId);
}
// The id itself is the key, without a suffix, so weapon ids share one namespace with the prefkey
// names and must differ from them.
void StorageController::SetTempWeaponAmmo(std::string_view weaponId, int value) { Prefs().SetInt(weaponId, value); }
void StorageController::IncreaseWinsCount() {
  const int wins = Prefs().GetInt(prefkey::mult_score);
  // Stops at INT_MAX, because adding one there would overflow a signed int, which is undefined.
  Prefs().SetInt(prefkey::mult_score, wins == INT_MAX ? wins : wins + 1);
}

std::string StorageController::SelectedGun() { return Str(prefkey::SelectedGun); }
void StorageController::SetSelectedGun(std::string_view id) { SetStr(prefkey::SelectedGun, id); }
int StorageController::SurvivalScore() { return Prefs().GetInt(prefkey::survival_score); }
void StorageController::SetSurvivalScore(int score) {
  // With 120 stored, a score of 90 or 120 writes nothing and 121 replaces it.
  if (score > SurvivalScore()) Prefs().SetInt(prefkey::survival_score, score);
}
int StorageController::GetGunLevel(std::string_view gunId) { return Prefs().GetInt(std::string(gunId) + "_level"); }
void StorageController::SetGunLevel(std::string_view gunId, int level) {
  Prefs().SetInt(std::string(gunId) + "_level", level);
}
int StorageController::GetPlayerTextureIndex(std::string_view playerId) {
  return Prefs().GetInt(std::string(playerId) + "TextureIndex");
}
void StorageController::SetPlayerTextureIndex(std::string_view playerId, int index) {
  Prefs().SetInt(std::string(playerId) + "TextureIndex", index);
}

const std::vector<std::string>& StorageController::EnglishNames() {
  static const std::vector<std::string> names = {"KoKoKo", "General KoKoKo", "Angry Rooster", "Boss", "Pecko"};
  return names;
}

const std::vector<std::string>& StorageController::RussianNames() {
  static const std::vector<std::string> names = {"Петушок",    "Генерал КоКоКо",    "Сержант Кукареку",
                                                 "Злой Петух", "Апасный тип",       "Перелетный Петух",
                                                 "Босс",       "Директор курятника"};
  return names;
}

std::string StorageController::GetRandoName() {
  Context& ctx = Context::Current();
  // Goes by the system's language and not by the Language setting: a player who chose English on a
  // Russian system still gets a Russian name.
  const auto& names =
      AppServices::For(ctx).systemLanguage() == SystemLanguage::Russian ? RussianNames() : EnglishNames();
  return names[ctx.random().Range(0, static_cast<int>(names.size()))];
}

bool StorageController::IsPostProcessingType(std::string_view typeName) {
  // Matches a case-sensitive part of the type name, so "BloomLayer" counts and "bloomLayer" does
  // not. A new effect component is switched only if its type name contains one of these words.
  for (std::string_view marker : {"PostProcess", "Volume", "Bloom", "ColorGrading", "DepthOfField", "Vignette"})
    if (typeName.find(marker) != std::string_view::npos) return true;
  return false;
}

void StorageController::ApplyPostProcessingState() {
  const bool on = IsPostProcessingEnabled();
  // The renderer's own screen effects follow the same switch; ambient
  // occlusion has its own toggle, and weak devices draw none.
  PostEffects& effects = RenderSystem::For(Context::Current()).effects();
  effects.enabled = on;
  effects.weakDevice = Device::isWeakDevice();
  effects.ambientOcclusion = Prefs().GetInt(prefkey::SSAO_Enabled, 0) == 1;
  for (GameObject* g : Context::Current().allObjects()) {
    // Components already destroyed can still be in the list and are left alone.
    for (auto& c : g->components())
      if (!c->destroyed() && IsPostProcessingType(c->TypeName())) c->SetEnabled(on);
  }
}

void StorageController::Awake() {
  if (StorageController* existing = instance(); existing && existing != this) {
    // A reload of the menu scene brought a second one.
    duplicate_ = true;
    // The duplicate flag is set before this, since OnDestroy reads it to leave the first
    // controller's registration in place.
    context().Destroy(&gameObject());
    return;
  }
  Instance<StorageController>::Set(this);
  // The object outlives scene changes, and with it the subscription made below.
  context().DontDestroyOnLoad(&gameObject());
  PreferenceStore& p = Prefs();
  // Defaults go in only where the key is missing, so a stored 0 survives the next start.
  // IsVibroAllowed reads without a fallback of its own and relies on this write.
  if (!p.HasKey(prefkey::IsVibroAllowed)) p.SetInt(prefkey::IsVibroAllowed, 1);
  if (!p.HasKey(prefkey::IsPostProcessingEnabled)) p.SetInt(prefkey::IsPostProcessingEnabled, 1);
  // Written without a HasKey check, so each start selects this arena again.
  p.SetString(prefkey::SelectedArenaId, "Location1");
  // A new scene brings components with their own enabled state, so the switch is applied after
  // each load. The direct call that follows covers the objects already there.
  sceneLoadedSub_ = context().sceneLoaded.Add([](const std::string&) { ApplyPostProcessingState(); });
  ApplyPostProcessingState();
  ApplyMasterVolume();
  // A full screen remembered from the settings; a window is never forced
  // over a --fullscreen start.
  if (FullScreen()) ApplyFullScreen();
}

void StorageController::OnDestroy() {
  // The duplicate left Awake before registering or subscribing, so it has nothing to undo.
  if (duplicate_) return;
  if (sceneLoadedSub_) context().sceneLoaded.Remove(sceneLoadedSub_);
  Instance<StorageController>::Clear(this);
}

// ---- LocalStore ----------------------------------------------------------

LocalStore* LocalStore::instance() { return Instance<LocalStore>::Get(); }

int LocalStore::currencyBalance() { return Prefs().GetInt(prefkey::Currency, -1); }

// The value is stored before the event is raised, so a listener that reads currencyBalance already
// gets the new one.
void LocalStore::SetCurrencyBalance(int value) {
  Prefs().SetInt(prefkey::Currency, value);
  Coins().cachedBalance = value;
  Coins().balanceChanged.Raise(value);
}

void LocalStore::GiveMoney(int val) {
  // Added in 64 bits, since the int sum could overflow: 2147483000 plus 9999 is 2147492999, which
  // the clamp brings down to 2147483647.
  const int64_t sum = static_cast<int64_t>(currencyBalance()) + val;
  SetCurrencyBalance(static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
}

bool LocalStore::TakeMoney(int count) {
  const int balance = currencyBalance();
  // A balance equal to the count is enough: 50 from 50 leaves 0, while 50 from 49 is refused and
  // changes nothing.
  if (balance < count) return false;
  SetCurrencyBalance(balance - count);
  return true;
}

bool LocalStore::BuyItem(ShopItem& item) {
  const int balance = currencyBalance();
  if (balance < item.price) return false;
  // Marked as bought before the coins go, so listeners to the balance event already see the item
  // as owned.
  item.SetIsBought(true);
  SetCurrencyBalance(balance - item.price);
  return true;
}

bool LocalStore::initialized() { return Coins().initialized; }
Event<int>& LocalStore::CurrencyBalanceChanged() { return Coins().balanceChanged; }
Event<>& LocalStore::ShopRefreshRequested() { return Coins().shopRefresh; }

void LocalStore::ApplyFirstLaunchGift() {
  PreferenceStore& p = Prefs();
  // Decided by a flag of its own and not by the balance, so a player who has spent everything is
  // not given the coins again.
  if (p.GetInt(prefkey::FirstLaunchCoinsGranted) != 0) return;
  SetCurrencyBalance(10);
  p.SetInt(prefkey::FirstLaunchCoinsGranted, 1);
  p.Flush();
  DataModel::AddExp(1);
}

void LocalStore::OnEnable() {
  Instance<LocalStore>::Set(this);
  CoinState& coins = Coins();
  if (!coins.initialized) {
    ApplyFirstLaunchGift();
    // The getter returns -1 for a missing key; from here on the balance starts at 0 instead. After
    // the gift it is 10 and this does nothing.
    if (currencyBalance() < 0) SetCurrencyBalance(0);
    // Set before shopRefresh is raised, so a listener that asks initialized() gets true.
    coins.initialized = true;
    coins.cachedBalance = currencyBalance();
    coins.shopRefresh.Raise();
  }
  // Sent on every enable, with the balance as it is before the development coins below are added.
  context().Get<Analytics>().Send("Currency", {{"Currency", int64_t{currencyBalance()}}});
  if (context().Get<GameSettings>().isDevelopmentBuild) GiveMoney(9999);
}

// Only the instance is cleared. CoinState stays in the context, so subscribers keep their events
// and the next LocalStore does not start the coins again.
void LocalStore::OnDestroy() { Instance<LocalStore>::Clear(this); }

// ---- Device ----------------------------------------------------------------

bool Device::isWeakDevice() { return AppServices::For(Context::Current()).systemMemorySize() < 1800; }

}  // namespace roost
