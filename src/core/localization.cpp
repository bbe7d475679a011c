/*
 * Finds interface texts by key in one of two dictionaries built from a single table. The chosen
 * language lives in the current Context and is read again at each lookup, so a switch needs no
 * rebuilding. It comes from the saved preference or, failing that, from the system. A single
 * manager object, kept across scenes, carries the font names and sets the language when it wakes.
 */
#include "core/localization.h"

#include <vector>

#include "core/localized_label.h"
#include "core/prefs.h"
#include "core/storage.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/web/app_services.h"

namespace roost {

ROOST_COMPONENT_IMPL(LocalizatioManager)

namespace {

// Each row carries both languages, so a key cannot exist in one dictionary and be absent from the
// other. The pointers refer to string literals, and a row owns nothing.
struct Row {
  const char* key;
  const char* english;
  const char* russian;
};

// Texts are used exactly as written, line breaks included.
const std::vector<Row>& Table() {
  // Keys must be passed exactly as spelt here, including forms such as "toch_to_enter_name" and
  // "raund_completed".
  static const std::vector<Row> rows = {
      {"play", "Play", "Играть"},
      {"play_teamfight", "Battle", "Battle"},
      {"play_custom", "Custom", "Custom"},
      {"shop", "Shop", "Магазин"},
      {"toch_to_enter_name", "Touch to enter name", "Введи свой ник"},
      {"back", "Back", "Назад"},
      {"balance", "Balance", "Баланс"},
      {"capture_flag", "Capture flag", "Захват флага"},
      {"password", "Password", "Пароль"},
      {"team_fight", "Team fight", "Командный бой"},
      {"deathmatch", "Deathmatch", "Все против всех"},
      {"sandbox", "Sandbox", "Песочница"},
      {"loading", "Loading...", "Загрузка..."},
      {"connection_screen_title", "Connect to game", "Подключение к игре"},
      {"load_game_btn", "Load game", "Загрузить игру"},
      {"create_game_btn", "Create game", "Создать игру"},
      {"room_title", "room", "название"},
      {"room_players_count", "players", "игроков"},
      {"mode", "mode", "режим"},
      {"map", "map", "карта"},
      {"shop_screen_title", "Shop", "Настройки игрока"},
      {"free_coins", "Free \ncoins", "Бесплатные\n монеты"},
      {"apply", "Apply", "Применить"},
      {"not_enough_money", "Not enough money", "Не хватает монет чтобы получить"},
      {"buy", "Buy", "Купить"},
      {"new_game_screen_title", "New game", "Новая игра"},
      {"create_new_game_btn", "Create game", "Создать игру"},
      {"select_game_mode_lbl", "Select game mode", "Выбери режим"},
      {"select_map_lbl", "Select map", "Выбери карту"},
      {"enter_game_title", "Enter title", "Название"},
      {"map_players", "Players count", "Игроков"},
      {"saved_game_screen_title", "Saved games", "Сохраненные игры"},
      {"select_saved_map", "Select saved map", "Выбери игру"},
      {"watch_clips_msg", "Watch clips and get  coins", "Смотри видео и получай монеты"},
      {"get_free_money_btn", "Get", "Получить"},
      {"failed_to_load_video", "Failed toload video,\n try later", "Не удалость загрузить видео,\n попробуйте позже"},
      {"waiting_other_players", "Waiting other players . . .", "Ожидание других игроков"},
      {"me_was_kicked_msg", "You was kicked from the room", "Тебя кикнули o_O"},
      {"menu", "Menu", "Меню"},
      {"continue", "Continue", "Продолжить"},
      {"team", "Team", "Команда"},
      {"won", "Won", "выиграла"},
      {"it_is_a_draw", "It's a draw", "Ничья"},
      {"winner_reward", "winner reward", "награда"},
      {"exp", "exp", "опыта"},
      {"coins", "coins", "монет"},
      {"player_name", "Player", "Игрок"},
      {"frags", "Kills", "Kills"},
      {"kill_assists", "Kill assists", "Kill assists"},
      {"deaths", "Deaths", "Deaths"},
      {"reward", "Reward", "Награда"},
      {"raund_completed", "Raund completed", "Раунд окончен"},
      {"join_team_lbl", "Join team", "Выбери команду"},
      {"join_btn", "Join", "Присоединиться"},
      {"score", "Score", "Score"},
      {"update", "Update", "Обновить"},
      {"not_now_update", "Not now", "Не сейчас"},
      {"new_version_msg", "New version available.\nIt's better to update",
       "Новая версия доступна, пожалуйста обновите"},
      {"too_many_objects", "Too many objects in the scene, remove some to create new",
       "Слишком много объектов на сцене, удалите некоторые чтобы создать новые"},
      {"too_many_vehicles", "Too many vehicles in the scene, remove some to create new",
       "Слишком много машин на сцене, удалите некоторые чтобы создать новые"},
      {"incorrect_password", "Incorrect password", "Неверный пароль"},
  };
  return rows;
}

using Dic = std::map<std::string, std::string, std::less<>>;

Dic Build(bool russian) {
  Dic d;
  // emplace does not overwrite, so if a key were listed twice its first row would win.
  for (const Row& r : Table()) d.emplace(r.key, russian ? r.russian : r.english);
  return d;
}

// Starts as English, which is what lookups use until a language is set. It sits apart from the
// manager, so destroying that object does not lose the choice.
struct LanguageState {
  LanguageKey key = LanguageKey::English;
};
LanguageState& Lang() { return Context::Current().Get<LanguageState>(); }

}  // namespace

void LocalizatioManager::Describe(TypeBuilder<LocalizatioManager>& t) {
  t.Field("EnFont", &LocalizatioManager::EnFont).Field("RuFont", &LocalizatioManager::RuFont);
}

const Dic& LocalizatioManager::localizedStringsEnglish() {
  // Built on the first call and kept for the rest of the run, which lets callers hold the
  // reference.
  static const Dic d = Build(false);
  return d;
}

const Dic& LocalizatioManager::localizedStringsRussian() {
  static const Dic d = Build(true);
  return d;
}

// Can be null, for instance before a manager has woken; Awake tests for that.
LocalizatioManager* LocalizatioManager::instance() { return Instance<LocalizatioManager>::Get(); }
LanguageKey LocalizatioManager::currentLangKey() { return Lang().key; }
void LocalizatioManager::SetLanguageKey(LanguageKey key) { Lang().key = key; }

std::string LocalizatioManager::GetStringByKey(std::string_view key) {
  // Russian is the one special case; whatever else the key holds reads the English texts.
  const Dic& d = currentLangKey() == LanguageKey::Russian ? localizedStringsRussian() : localizedStringsEnglish();
  auto it = d.find(key);
  // An unknown key gives the visible text "not found" rather than an error or an empty string, so
  // callers cannot detect a missing key by testing for emptiness.
  return it == d.end() ? "not found" : it->second;
}

// Makes the same choice as GetStringByKey, so the font fits the alphabet of the texts.
std::string LocalizatioManager::GetLocalizedFont() const {
  return currentLangKey() == LanguageKey::Russian ? RuFont : EnFont;
}

// Narrows the many system languages to the two that have texts: Russian stays Russian, the rest
// become English.
LanguageKey LocalizatioManager::LanguageForSystem(SystemLanguage systemLanguage) {
  return systemLanguage == SystemLanguage::Russian ? LanguageKey::Russian : LanguageKey::English;
}

// A saved choice wins when it names a known language; an empty or unrecognised one falls through
// to the system language. The result is not yet narrowed: a third language is returned as it is,
// and LanguageForSystem then maps it to English.
SystemLanguage LocalizatioManager::InterfaceLanguage() {
  const std::string chosen = Prefs().GetString(prefkey::Language);
  if (!chosen.empty()) {
    const SystemLanguage l = LanguageFromLocale(chosen);
    if (l != SystemLanguage::Unknown) return l;
  }
  return AppServices::For(Context::Current()).systemLanguage();
}

void LocalizatioManager::ApplyLanguage() {
  // Works the language out afresh from the preference, so a new choice must be saved before this
  // is called. It must also be stored before the labels refresh, or they would pick up the old
  // texts.
  SetLanguageKey(LanguageForSystem(InterfaceLanguage()));
  Context& ctx = Context::Current();
  for (LocalizedLabel* l : ctx.FindObjectsOfType<LocalizedLabel>(true)) l->Refresh();
  // The two label types are searched for separately; another label class would need its own pass
  // here.
  for (LocalizedLabel2* l : ctx.FindObjectsOfType<LocalizedLabel2>(true)) l->Refresh();
}

// The first manager to wake stays. A later one, such as a copy in a newly loaded scene, finds it
// registered and destroys its own object without touching the language.
void LocalizatioManager::Awake() {
  if (LocalizatioManager* existing = instance(); existing && existing != this) {
    // Must be set so that OnDestroy can tell this copy from the registered manager.
    duplicate_ = true;
    context().Destroy(&gameObject());
    return;
  }
  Instance<LocalizatioManager>::Set(this);
  context().DontDestroyOnLoad(&gameObject());
  // Only stores the language; unlike ApplyLanguage, it refreshes no labels.
  SetLanguageKey(LanguageForSystem(InterfaceLanguage()));
}

void LocalizatioManager::OnDestroy() {
  // A duplicate never registered itself, so it leaves the registration to the manager that did.
  if (!duplicate_) Instance<LocalizatioManager>::Clear(this);
}

}  // namespace roost
