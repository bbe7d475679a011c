/*
 * Answers who a character is and who owns it from the replicated view on its own object. The view
 * is looked up again on each call, and without one the character has id 0 and owner 0 and is
 * neither mine nor a bot.
 */
#include "match/match_character.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"

namespace roost {

ROOST_COMPONENT_IMPL(MatchCharacter)

namespace {
struct MatchCharacterStatics {
  Event<MatchCharacter*> scoreChanged;
};
}  // namespace

Event<MatchCharacter*>& MatchCharacter::ScoreChanged() {
  return Context::Current().Get<MatchCharacterStatics>().scoreChanged;
}

net::NetView* MatchCharacter::view() const { return gameObject().GetComponent<net::NetView>(); }

int32_t MatchCharacter::ViewId() const {
  net::NetView* v = view();
  return v ? v->viewID : 0;
}

bool MatchCharacter::isMine() const {
  net::NetView* v = view();
  return v && v->isMine();
}

bool MatchCharacter::isBot() const {
  net::NetView* v = view();
  // Index 7 needs at least eight values in the payload; a shorter one means no bot.
  if (!v || v->instantiationData().size() <= kBotPayloadIndex) return false;
  // The typed read gives null when the value is no bool, and that also counts as no bot.
  const bool* b = v->instantiationData()[kBotPayloadIndex].get<bool>();
  return b && *b;
}

int32_t MatchCharacter::ownerActor() const {
  net::NetView* v = view();
  return v ? v->owner() : 0;
}

bool MatchCharacter::IsThisIdKillerAssist(int32_t damagerId) const {
  return std::find(myDamagers.begin(), myDamagers.end(), damagerId) != myDamagers.end();
}

void MatchCharacter::PlaceAt(const vec3& position, const quat& rotation) {
  transform().SetPositionAndRotation(position, rotation);
}

}  // namespace roost
