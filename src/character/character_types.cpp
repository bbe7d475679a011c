/*
 * Enters the character components in the type registry, after running the registration calls for
 * the animation, match and rooms groups, so a single call covers all four.
 */
#include "character/character_types.h"

#include "character/body_helpers.h"
#include "character/character_animation.h"
#include "character/character_input_controller.h"
#include "character/character_motor.h"
#include "character/damage.h"
#include "character/jet_pack.h"
#include "character/player_clothing_manager.h"
#include "match/match_types.h"
#include "platform/anim/register_anim_types.h"
#include "platform/engine/type_registry.h"
#include "rooms/rooms_types.h"

namespace roost {

void RegisterCharacterTypes() {
  RegisterAnimTypes();
  RegisterMatchTypes();
  RegisterRoomsTypes();
  // Nothing here finds classes by itself: a new component of this group needs its own Add line to
  // be registered by this function.
  Types().Add<CharacterMotor>();
  Types().Add<DamageReciver2>();
  Types().Add<BodyPartDmgReceiver>();
  Types().Add<CharacterInputController>();
  Types().Add<CharacterAnimation>();
  Types().Add<PlayerClothingManager>();
  Types().Add<JetPack>();
  Types().Add<BoneRotation>();
  Types().Add<SpineRotation>();
  Types().Add<RootMotionOff>();
  Types().Add<DisableAnimatorInChildren>();
  Types().Add<CharacterAudioController>();
  Types().Add<ShadowPlane>();
}

}  // namespace roost
