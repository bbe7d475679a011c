/*
 * Plays a named clip at a world point through the context's audio system, passing 0.8 with it.
 */
#include "sandbox/sandbox_sounds.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/type_registry.h"

namespace roost {

void SandboxSounds::Play(Context& ctx, std::string_view clip, const vec3& at) {
  AudioSystem::For(ctx).PlayClipAtPoint(clip, at, 0.8f);
}

}  // namespace roost
