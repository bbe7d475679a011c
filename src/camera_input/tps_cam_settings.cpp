/*
 * Registers the camera preset fields by name, so they can be filled from data, and builds a
 * fallback list of two presets, one per camera mode.
 */
#include "camera_input/tps_cam_settings.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(TPSCamSettingsList)

void TPSCamSettings::Describe(RecordBuilder<TPSCamSettings>& r) {
  r.Field("normalDistanceFromPivotToCamera", &TPSCamSettings::normalDistanceFromPivotToCamera)
      .Field("maxTopAng", &TPSCamSettings::maxTopAng)
      .Field("maxBottompAng", &TPSCamSettings::maxBottompAng)
      .Field("pivotShoulderLength", &TPSCamSettings::pivotShoulderLength)
      .Field("pivotHeight", &TPSCamSettings::pivotHeight)
      .Field("pivotXAngle", &TPSCamSettings::pivotXAngle)
      .Field("camDistanceSpeed", &TPSCamSettings::camDistanceSpeed)
      .Field("mode", &TPSCamSettings::mode);
}

void TPSCamSettingsList::Describe(TypeBuilder<TPSCamSettingsList>& t) {
  t.Field("settings", &TPSCamSettingsList::settings);
}

std::vector<TPSCamSettings> TPSCamSettingsList::Defaults() {
  TPSCamSettings normal;
  normal.normalDistanceFromPivotToCamera = 3.2f;
  normal.pivotShoulderLength = 0.6f;
  normal.pivotHeight = 1.6f;
  // Copying the normal preset carries over its 1.6 pivot height; the angles and camera speed in
  // both stay at the struct's defaults. Only distance, shoulder length and mode differ, and
  // without the new mode both entries would claim TPSnormal.
  TPSCamSettings near = normal;
  near.normalDistanceFromPivotToCamera = 1.6f;
  near.pivotShoulderLength = 0.5f;
  near.mode = CamMode::TPSnear;
  return {normal, near};
}

}  // namespace roost
