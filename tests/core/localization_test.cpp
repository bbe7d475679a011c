#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/localization.h"
#include "platform/engine/context.h"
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
  EXPECT_EQ(LocalizatioManager::localizedStringsEnglish().size(), 61u);
  EXPECT_EQ(LocalizatioManager::localizedStringsRussian().at("free_coins"), "Бесплатные\n монеты");
  EXPECT_EQ(LocalizatioManager::localizedStringsEnglish().at("watch_clips_msg"), "Watch clips and get  coins");
}
