/*
 * Keeps the game window pointer in a slot of its context; the getters give null while no window is
 * set.
 */
#include "match/game_window_link.h"

#include "platform/engine/context.h"

namespace roost {

IGameWindow* GameWindowLink::Get() { return Context::Current().Get<GameWindowLink>().window; }
IGameWindow* GameWindowLink::Get(Context& ctx) { return ctx.Get<GameWindowLink>().window; }
void GameWindowLink::Set(IGameWindow* w) { Context::Current().Get<GameWindowLink>().window = w; }

}  // namespace roost
