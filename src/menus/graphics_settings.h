#pragma once
// The graphics options of the settings screen, stored in the preference
// store, and their effect on the loaded scenes.

namespace roost {

class Context;

struct GraphicsSettings {
  static bool AmbientOcclusion();  // default off
  static void SetAmbientOcclusion(bool on);
  static bool LargeInterface();  // default off
  static void SetLargeInterface(bool on);
  static bool Shadows();  // default on
  static void SetShadows(bool on);
  static bool Lightmaps();  // default on
  static void SetLightmaps(bool on);

  // The renderer's screen effects follow the post-processing switch (see
  // StorageController::ApplyPostProcessingState), ambient occlusion among
  // them on its own toggle.
  static void ApplyAmbientOcclusion(Context& ctx);
  // Every light of the loaded scenes casts shadows, or none does.
  static void ApplyShadows(Context& ctx);
  // Without light maps the scene's ambient light turns flat white and the
  // baked ambient term is dropped; with them both are the scene's own again.
  static void ApplyLightmaps(Context& ctx);
  // Every interface scaler of the loaded scenes takes the stored scale.
  static void ApplyInterfaceScale(Context& ctx);
};

}  // namespace roost
