#include <gtest/gtest.h>

#include "boot/game_boot.h"
#include "core/identifiers.h"
#include "match/arena_script.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"

using namespace roost;

// Every built-in map loads by its MapID name and carries a usable arena.
TEST(Maps, EveryMapLoadsWithItsArena) {
  for (int i = 0; i < kMapCount; ++i) {
    const std::string name(Name(static_cast<MapID>(i)));
    SCOPED_TRACE(name);
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    BootGame(ctx, {});
    ASSERT_TRUE(ctx.scenes().LoadScene(name)) << ctx.scenes().lastError();
    ctx.StepFrames(3);
    ContextScope scope(ctx);
    ArenaScript* a = ArenaScript::instance();
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->RespawnPoints.size(), 8u);
    EXPECT_GE(a->TeanARespawnPoints.size(), 4u);
    EXPECT_GE(a->TeanBRespawnPoints.size(), 4u);
    EXPECT_NE(a->GetHiddedRespawnPoint(), nullptr);
    EXPECT_FALSE(a->BonusPoints().empty());
    EXPECT_NE(ctx.FindWithTag("MainCamera"), nullptr);
  }
}
