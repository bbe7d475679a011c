#pragma once
// Makes the sound components available to scenes and templates by name.

namespace roost {
void RegisterAudioTypes();
}
