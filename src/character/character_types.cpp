#include "character/character_types.h"

#include "character/character_motor.h"
#include "character/damage.h"
#include "match/match_types.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterCharacterTypes() {
  RegisterMatchTypes();
  Types().Add<CharacterMotor>();
  Types().Add<DamageReciver2>();
  Types().Add<BodyPartDmgReceiver>();
}

}  // namespace roost
