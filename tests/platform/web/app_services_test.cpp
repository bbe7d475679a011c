/*
 * Checks what an application asks of its device when it runs headless: language, opening
 * addresses, quitting, a lasting identifier and a few facts about the machine. Each test that
 * needs the services makes its own Context and reaches them through AppServices::For. The
 * identifier test runs several contexts one after another on a shared data directory, to show what
 * is kept there.
 */
#include "platform/web/app_services.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/engine/context.h"

using namespace roost;

TEST(SystemLanguage, ComesFromTheLocaleName) {
  // Only the language part at the front counts, in upper or lower case: "EN-gb" is English and
  // "uk_UA:ru" is Ukrainian. It has to match as a whole, so "rus" is Unknown although "ru" is
  // Russian.
  struct Case {
    const char* locale;
    SystemLanguage lang;
  } cases[] = {
      {"ru_RU.UTF-8", SystemLanguage::Russian}, {"ru", SystemLanguage::Russian},
      {"en_US.UTF-8", SystemLanguage::English}, {"EN-gb", SystemLanguage::English},
      {"pt_BR", SystemLanguage::Portuguese},    {"de_DE@euro", SystemLanguage::German},
      {"uk_UA:ru", SystemLanguage::Ukrainian},  {"C", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},       {"", SystemLanguage::Unknown},
      {"rus", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.lang) << c.locale;
  EXPECT_STREQ(LanguageName(SystemLanguage::Russian), "Russian");
}

TEST(AppServices, HeadlessAddressesAreLoggedAndOnlyWebOnesAccepted) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.log().SetCapture(true);
  AppServices& app = AppServices::For(ctx);
  EXPECT_TRUE(app.OpenURL("https://example.org/game"));
  EXPECT_TRUE(app.OpenURL("market://details?id=roost"));
  EXPECT_TRUE(ctx.log().Contains("Open URL: https://example.org/game"));
  for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "https://a\nb"})
    EXPECT_FALSE(app.OpenURL(bad)) << bad;
  // The two accepted addresses; refused ones leave no entry.
  EXPECT_EQ(app.openedUrls().size(), 2u);
  app.Quit();
  EXPECT_TRUE(ctx.quitRequested());
}

TEST(AppServices, DeviceIdentifierIsMadeOnceAndKept) {
  // The process id keeps test runs at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("roost_app_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ContextOptions o;
  o.dataDir = dir.string();
  std::string first;
  {
    // The scope ends this context before the next one opens the same directory, so a matching
    // identifier there has to come from storage.
    Context ctx(o);
    first = AppServices::For(ctx).deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(AppServices::For(ctx).deviceUniqueIdentifier(), first);
  }
  {
    Context again(o);
    EXPECT_EQ(AppServices::For(again).deviceUniqueIdentifier(), first) << "kept across launches";
  }
  // A damaged file is replaced rather than trusted.
  std::ofstream(dir / "device_id") << "not-an-id";
  {
    // The stream above was a temporary, closed at the end of its statement, so the bad text is on
    // disk before this context reads it.
    Context damaged(o);
    std::string id = AppServices::For(damaged).deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, first);
  }
  // This context is given no data directory, so it must not find the identifier stored in dir.
  Context elsewhere;
  EXPECT_NE(AppServices::For(elsewhere).deviceUniqueIdentifier(), first);
  std::filesystem::remove_all(dir);
}

TEST(AppServices, DescribesTheDevice) {
  Context ctx;
  AppServices& app = AppServices::For(ctx);
  EXPECT_EQ(app.platform(), "Linux");
  EXPECT_FALSE(app.isMobilePlatform());
  EXPECT_EQ(app.applicationVersion(), ROOST_VERSION);
  EXPECT_GT(app.systemMemorySize(), 0);
  app.SetSystemLanguage(SystemLanguage::Russian);
  EXPECT_EQ(app.systemLanguage(), SystemLanguage::Russian);
  app.SetKeepScreenAwake(true);
  EXPECT_TRUE(app.keepScreenAwake());
}
