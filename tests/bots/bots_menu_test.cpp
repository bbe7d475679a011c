// Game creation's Bots toggle and level: on by default offline, off online,
// and what the creator picks becomes the room's bot settings.

#include <gtest/gtest.h>

#include "bots/bot_manager.h"
#include "core/bot_room_keys.h"
#include "match/game_controller.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/menu_game.h"

using namespace roost;
using namespace roost::test;

TEST(BotsMenu, OfflineCreationFillsTheRoomWithBotsOfTheChosenLevel) {
  MenuGame g;
  ASSERT_TRUE(g.Tap("MenuCanvas/Screens/MainMenu/OfflineBtn"));
  ASSERT_TRUE(g.Shown("GameCreation/OptionsPanel/BotsToggle"));
  auto* toggle = g.Get<Toggle>("GameCreation/OptionsPanel/BotsToggle");
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isOn) << "on by default offline";
  auto* level = g.Get<Text>("GameCreation/OptionsPanel/BotLevelBtn/Label");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->text, "NORMAL");
  ASSERT_TRUE(g.Tap("GameCreation/OptionsPanel/BotLevelBtn"));
  // The tap changes the text of the same label object, so the pointer fetched before the tap shows
  // the new level without another lookup.
  EXPECT_EQ(level->text, "HARD");
  ASSERT_TRUE(g.Tap("GameCreation/OptionsPanel/MinusBtn"));  // nine places of ten
  ASSERT_TRUE(g.Tap("GameCreation/CreateBtn"));
  g.Frames(10);
  ContextScope s(*g.ctx);
  const wire::Table& props = g.session().roomProperties();
  ASSERT_TRUE(props.count(botkeys::kEnabled));
  EXPECT_EQ(*props.at(botkeys::kEnabled).get<bool>(), true);
  // The level goes into the room as a number: the choice labelled HARD is stored as 2.
  EXPECT_EQ(*props.at(botkeys::kLevel).get<int32_t>(), 2);
  // Waits up to 40 half-second steps, 20 seconds of game time, and stops early once eight bots are
  // in: nine places less the player's own. The manager is looked up afresh on each pass because it
  // may not exist yet in the first ones.
  for (int i = 0; i < 40 && (!BotManager::instance() || BotManager::instance()->Bots().size() < 8); ++i)
    g.ctx->StepSeconds(0.5f, 1.0f / 30);
  ASSERT_NE(BotManager::instance(), nullptr);
  EXPECT_EQ(BotManager::instance()->Bots().size(), 8u) << "the room of nine filled";
}
