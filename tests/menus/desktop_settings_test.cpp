/*
 * Drives the main menu and its settings screen as a player would and checks that a change is
 * stored, applied and shown without a restart. Sliders and buttons are reached by their path in
 * the menu, and the result is read from Prefs, the audio and screen state and the label texts. The
 * later tests change the language, the player's totals, the log or the page addresses directly and
 * check that the menu follows.
 */
#include <gtest/gtest.h>

#include "core/data_model.h"
#include "core/localization.h"
#include "core/localized_label.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "support/menu_game.h"

using namespace roost;
using roost::test::MenuGame;
using roost::test::MenuGameOptions;

namespace {
// Both prefixes end in a slash, so a control's name can be appended directly.
const std::string kMain = "MenuCanvas/Screens/MainMenu/";
const std::string kSettings = "MenuCanvas/Screens/Settings/Panel/";
}  // namespace

// Each new setting is stored under its key and takes effect at once.
TEST(DesktopSettings, VolumeMouseLanguageAndFullScreenAreStoredAndApplied) {
  MenuGame g;
  ContextScope s(*g.ctx);
  ASSERT_TRUE(g.Tap(kMain + "SettingsBtn"));
  g.Frames(2);
  g.Get<Slider>(kSettings + "VolumeSlider")->SetValue(0.25f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat(prefkey::MasterVolume, 1), 0.25f);
  EXPECT_FLOAT_EQ(AudioSystem::For(*g.ctx).volume, 0.25f) << "the listener's gain follows at once";
  g.Get<Slider>(kSettings + "SensitivitySlider")->SetValue(2.0f);
  EXPECT_FLOAT_EQ(Prefs().GetFloat(prefkey::MouseSensitivity, 1), 2.0f);
  ASSERT_TRUE(g.Tap(kSettings + "InvertYToggle"));
  EXPECT_EQ(Prefs().GetInt(prefkey::InvertY), 1);
  ASSERT_TRUE(g.Tap(kSettings + "FullScreenToggle"));
  EXPECT_EQ(Prefs().GetInt(prefkey::FullScreen), 1);
  // The check is on the request left in the screen state, not on a real window changing.
  EXPECT_EQ(g.ctx->screen().fullScreenRequest, 1) << "the window is asked at once";

  // Auto -> English -> Russian: the labels change without a restart.
  EXPECT_EQ(g.TextOf(kSettings + "LanguageBtn"), "Auto");
  ASSERT_TRUE(g.Tap(kSettings + "LanguageBtn"));
  ASSERT_TRUE(g.Tap(kSettings + "LanguageBtn"));
  EXPECT_EQ(Prefs().GetString(prefkey::Language), "ru");
  EXPECT_EQ(g.TextOf(kSettings + "LanguageBtn"), "Русский");
  // Captions set in capitals keep them whatever the table's casing.
  EXPECT_EQ(g.TextOf("MenuCanvas/Screens/Settings/BackBtn"), "НАЗАД");
  EXPECT_EQ(g.TextOf(kMain + "ShopBtn"), "МАГАЗИН") << "hidden screens too";
}

// A Russian system gets Russian menus: every keyed label finds its key.
TEST(DesktopSettings, ARussianSystemGetsRussianMenusAndTheLevelWidget) {
  MenuGame g;
  ContextScope s(*g.ctx);
  Prefs().SetString(prefkey::Language, "ru");
  // Writing the preference directly bypasses the language button, so the language has to be
  // applied by hand.
  LocalizatioManager::ApplyLanguage();
  for (LocalizedLabel* l : g.ctx->FindObjectsOfType<LocalizedLabel>(true)) {
    // A key absent from the language table comes back as the text "not found"; the message then
    // names that key.
    EXPECT_NE(LocalizatioManager::GetStringByKey(l->localizationKey), "not found") << l->localizationKey;
  }
  EXPECT_EQ(g.TextOf(kMain + "OfflineBtn"), "БЕЗ СЕТИ");
  EXPECT_EQ(g.TextOf(kMain + "LevelWidget/CoinsCaption"), "Баланс");

  // The widget follows experience and coins as they come.
  StatisticsManager::AddExp(30);
  EXPECT_EQ(g.TextOf(kMain + "LevelWidget/Badge/Value"), std::to_string(DataModel::PlayerLevelIndex()));
  // The bar shows the share of the level's experience, capped at full. The cast to float matters:
  // dividing two integers would give 0 for a partly filled level.
  EXPECT_FLOAT_EQ(g.Get<Image>(kMain + "LevelWidget/Bar/Fill")->fillAmount,
                  std::min(1.0f, DataModel::PlayerExp() / float(DataModel::CurrentLevelMaxExp())));
  LocalStore::GiveMoney(5);
  EXPECT_EQ(g.TextOf(kMain + "LevelWidget/Coins"), std::to_string(LocalStore::currencyBalance()));
}

// The log display keeps only its last lines, and the outside-page buttons
// show only with an address.
TEST(DesktopSettings, TheLogDisplayIsBoundedAndButtonsWithoutAnAddressHide) {
  MenuGame g(MenuGameOptions::Dev());
  ContextScope s(*g.ctx);
  for (int i = 0; i < 40; ++i) g.ctx->log().Info("line " + std::to_string(i));
  g.Frames(1);
  const std::string shown = g.TextOf(kMain + "LogDisplay/Text");
  EXPECT_NE(shown.find("line 39"), std::string::npos);
  EXPECT_EQ(shown.find("line 29\n"), std::string::npos) << "only the last 10 lines";
  // Ten lines have nine breaks between them, with none after the last.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 9);

  // Pairs the settings field that holds an address with the button that depends on it, so one body
  // tests both.
  for (auto [field, button] : {std::pair{&GameSettings::socialPageUrl, "SocialPageBtn"},
                               std::pair{&GameSettings::socialPage2Url, "SocialPage2Btn"}}) {
    SCOPED_TRACE(button);
    MenuGameOptions o;
    MenuGame h(o);
    EXPECT_TRUE(h.Shown(kMain + button));
    MenuGame without(o);
    {
      // The outer scope belongs to the first game, so this one needs its own while its settings
      // change.
      ContextScope t(*without.ctx);
      without.ctx->Get<GameSettings>().*field = "";
      // The scene is loaded again so that the menu is set up with the emptied address.
      without.ctx->scenes().LoadSceneNow("MainMenu");
      without.Frames(3);
    }
    EXPECT_FALSE(without.Shown(kMain + button));
  }
}
