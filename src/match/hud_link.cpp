/*
 * Fetches the overlay pointers from a context, so contexts do not share them.
 */
#include "match/hud_link.h"

#include "platform/engine/context.h"

namespace roost {

HudLink& HudLink::Of(Context& ctx) { return ctx.Get<HudLink>(); }
HudLink& HudLink::Get() { return Context::Current().Get<HudLink>(); }

}  // namespace roost
