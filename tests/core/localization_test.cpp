#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/localization.h"
#include "platform/engine/context.h"
#include "platform/engine/system_info.h"

using namespace roost;

TEST(Localization, LanguageFromTheSystemAndTextsByKey) {
  RegisterCoreTypes();
  struct Case {
    const char* system;
    LanguageKey want;
    const char* play;
  };
  for (const Case& c : {Case{"English", LanguageKey::English, "Play"}, Case{"Russian", LanguageKey::Russian, "Играть"},
                        Case{"German", LanguageKey::English, "Play"}}) {
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    ctx.Get<SystemInfo>().language = c.system;
    ctx.CreateObject("Loc")->AddComponent<LocalizatioManager>();
    ContextScope scope(ctx);
    EXPECT_EQ(LocalizatioManager::currentLangKey(), c.want) << c.system;
    EXPECT_EQ(LocalizatioManager::GetStringByKey("play"), c.play);
    EXPECT_EQ(LocalizatioManager::GetStringByKey("no_such_key"), "not found");
  }
  EXPECT_EQ(LocalizatioManager::localizedStringsEnglish().size(), 61u);
  EXPECT_EQ(LocalizatioManager::localizedStringsRussian().at("free_coins"), "Бесплатные\n монеты");
  EXPECT_EQ(LocalizatioManager::localizedStringsEnglish().at("watch_clips_msg"), "Watch clips and get  coins");
}
