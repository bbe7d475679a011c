/*
 * Keeps a listener on its context's audio system list while it is enabled, and takes it off when
 * disabled.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(AudioListener)

void AudioListener::OnEnable() { AudioSystem::For(context()).Register(this); }
void AudioListener::OnDisable() { AudioSystem::For(context()).Unregister(this); }

}  // namespace roost
