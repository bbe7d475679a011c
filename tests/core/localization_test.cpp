/*
 * Checks how the device language becomes the game's language key and what the labels then show.
 * The system language is set before LocalizatioManager is added, and its static lookups by key run
 * inside a ContextScope for that context. A label with a key reads the shared table, which has
 * English and Russian, while LocalizedLabel2 carries its own texts, so only the latter can show
 * German.
 */
#include "core/localization.h"

#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/localized_label.h"
#include "platform/engine/context.h"
#include "platform/ui/text.h"
#include "platform/web/app_services.h"

using namespace roost;

TEST(Localization, LanguageFromTheSystemAndTextsByKey) {
  RegisterCoreTypes();
  struct Case {
    SystemLanguage system;
    LanguageKey want;
    const char* play;
  };
  for (const Case& c : {Case{SystemLanguage::English, LanguageKey::English, "Play"},
                        Case{SystemLanguage::Russian, LanguageKey::Russian, "Играть"},
                        Case{SystemLanguage::German, LanguageKey::English, "Play"}}) {
    // Each case gets a new context, so no language carries over from the case before.
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    AppServices::For(ctx).SetSystemLanguage(c.system);
    ctx.CreateObject("Loc")->AddComponent<LocalizatioManager>();
    ContextScope scope(ctx);
    EXPECT_EQ(LocalizatioManager::currentLangKey(), c.want) << LanguageName(c.system);
    EXPECT_EQ(LocalizatioManager::GetStringByKey("play"), c.play);
    EXPECT_EQ(LocalizatioManager::GetStringByKey("no_such_key"), "not found");
  }
  // The tables are read after the loop's scope has ended, so they need no current context.
  EXPECT_EQ(LocalizatioManager::localizedStringsEnglish().size(), 61u);
  EXPECT_EQ(LocalizatioManager::localizedStringsRussian().at("free_coins"), "Бесплатные\n монеты");
  EXPECT_EQ(LocalizatioManager::localizedStringsEnglish().at("watch_clips_msg"), "Watch clips and get  coins");
}

TEST(Localization, LabelsOnADeviceSetToGerman) {
  RegisterCoreTypes();
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  AppServices::For(ctx).SetSystemLanguage(SystemLanguage::German);
  ctx.CreateObject("Loc")->AddComponent<LocalizatioManager>();
  ContextScope scope(ctx);
  GameObject* a = ctx.CreateObject("Play");
  a->SetActive(false);
  a->AddComponent<Text>();
  a->AddComponent<LocalizedLabel>()->localizationKey = "play";
  GameObject* b = ctx.CreateObject("Hello");
  b->SetActive(false);
  b->AddComponent<Text>();
  auto* l2 = b->AddComponent<LocalizedLabel2>();
  l2->englishText = "Hello";
  l2->germanText = "Hallo";
  GameObject* c = ctx.CreateObject("NoGerman");
  c->SetActive(false);
  c->AddComponent<Text>();
  c->AddComponent<LocalizedLabel2>()->englishText = "Only English";
  // The objects were inactive while their keys and texts were filled in, so activation comes only
  // once each label has its data.
  for (GameObject* g : {a, b, c}) g->SetActive(true);
  EXPECT_EQ(a->GetComponent<Text>()->text, "Play") << "the table has English and Russian only";
  EXPECT_EQ(b->GetComponent<Text>()->text, "Hallo");
  EXPECT_EQ(c->GetComponent<Text>()->text, "Only English");
}
