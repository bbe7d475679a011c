#pragma once
// Menu screens each have a pose for the menu camera (a marker object in the
// scene); showing a screen moves the main camera there.

namespace roost {

class Context;
class GameObject;

// Moves the main camera to the marker's position and rotation; nothing
// without a marker or a main camera.
void MoveMainCameraTo(Context& ctx, const GameObject* pose);

}  // namespace roost
