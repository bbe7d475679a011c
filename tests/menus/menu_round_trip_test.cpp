// Going into a screen, back out and in again works like the first time.

#include <gtest/gtest.h>

#include "support/menu_game.h"

namespace roost::test {
namespace {

const std::string kMain = "MenuCanvas/Screens/MainMenu/";

TEST(MenuRoundTrip, OfflineCreationWorksAgainAfterGoingBackToTheMainMenu) {
  MenuGame g;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(g.Tap(kMain + "OfflineBtn")) << round;
    ASSERT_TRUE(g.Shown("MenuCanvas/Screens/GameCreation")) << round;
    if (round == 0) {
      // The main menu leaves the service when it shows again.
      ASSERT_TRUE(g.Tap("GameCreation/BackBtn"));
      g.Frames(3);
      EXPECT_FALSE(g.session().connectedOrConnecting());
    }
  }
  ASSERT_TRUE(g.Tap("GameCreation/CreateBtn"));
  g.Frames(10);
  EXPECT_TRUE(g.session().inRoom()) << "offline creation after a round trip through the main menu";
}

}  // namespace
}  // namespace roost::test
