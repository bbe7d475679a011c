/*
 * Copies a marker object's world position and rotation onto the main camera in one step, with no
 * blending.
 */
#include "screens/camera_pose.h"

#include "platform/engine/context.h"
#include "platform/render/camera.h"

namespace roost {

void MoveMainCameraTo(Context& ctx, const GameObject* pose) {
  Camera* cam = Camera::main(ctx);
  if (!pose || !cam) return;
  cam->transform().SetPositionAndRotation(pose->transform().position(), pose->transform().rotation());
}

}  // namespace roost
