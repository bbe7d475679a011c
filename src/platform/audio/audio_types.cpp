/*
 * Adds the source and listener components to the type registry when it is called.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterAudioTypes() {
  Types().Add<AudioSource>();
  Types().Add<AudioListener>();
}

}  // namespace roost
