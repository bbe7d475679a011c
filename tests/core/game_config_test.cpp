/*
 * Checks how game rules are drawn from the current mode and the properties of the network room.
 * The test first reads the flags outside a room, then creates an offline room holding values of
 * many types, and finally changes the mode. The same GameConfigData reference is used throughout,
 * so its answers must follow the mode and room as they change.
 */
#include "core/game_config.h"

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/net/net_session.h"

using namespace roost;

TEST(GameConfig, RoomFlagsReadLenientlyAndModeRules) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ContextScope scope(ctx);
  GameConfigData& cfg = GameConfigData::instance();
  SetCurrentGameMode(GameMode::PvP);
  // Outside a room every flag is false: offline PvP allows no placement and allows kills.
  EXPECT_FALSE(GameConfigData::ReadBoolRoomProperty("sandboxcompablity"));
  EXPECT_FALSE(cfg.IsItemPlacementAllowed());
  EXPECT_FALSE(cfg.noKills());

  net::NetSession& s = ctx.Get<net::NetSession>();
  s.SetOfflineMode(true);
  net::RoomOptions room;
  // Numbers count as true when they are not zero, whatever their type, and 0.5 does too, so
  // fractions must not be cut to an integer first. Text is true for "true" in either case shown
  // here or for a non-zero number such as "-2"; other words, such as "yes", are false.
  room.properties = {{"t1", "1"},
                     {"t2", "true"},
                     {"t3", "yes"},
                     {"t4", " False "},
                     {"t5", int32_t{0}},
                     {"t6", int32_t{7}},
                     {"t7", wire::Value::Byte(1)},
                     {"t8", true},
                     {"t9", "-2"},
                     {"f1", 1.0f},
                     {"f0", 0.0f},
                     {"d1", 1.0},
                     {"d0", 0.0},
                     {"dh", 0.5},
                     {"sandboxcompablity", "True"}};
  ASSERT_TRUE(s.CreateRoom("local", room));
  // The session is serviced once before the room is relied on; the property reads below need
  // inRoom to be true.
  s.Service();
  ASSERT_TRUE(s.inRoom());
  const std::pair<const char*, bool> cases[] = {{"t1", true},  {"t2", true}, {"t3", false},    {"t4", false},
                                                {"t5", false}, {"t6", true}, {"t7", true},     {"t8", true},
                                                {"t9", true},  {"f1", true}, {"f0", false},    {"d1", true},
                                                {"d0", false}, {"dh", true}, {"absent", false}};
  for (auto [key, want] : cases) EXPECT_EQ(GameConfigData::ReadBoolRoomProperty(key), want) << key;
  // The mode is still PvP, so the change from the earlier false comes from the room flag.
  EXPECT_TRUE(cfg.IsItemPlacementAllowed());

  // Maze never allows kills, whatever the room says.
  SetCurrentGameMode(GameMode::Maze);
  EXPECT_TRUE(cfg.noKills());
  EXPECT_DOUBLE_EQ(cfg.levelDuration, 220.0);
}
