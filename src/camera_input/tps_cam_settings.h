#pragma once
// Distance presets of the third-person camera: the character carries its
// own list, and a weapon may carry one that overrides a mode while it is in
// hand (a preset with distance 0 overrides nothing).

#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/record_codec.h"

namespace roost {

struct TPSCamSettings {
  float normalDistanceFromPivotToCamera = 1.0f;
  float maxTopAng = 75.0f;
  float maxBottompAng = -85.0f;
  float pivotShoulderLength = 0.9f;
  float pivotHeight = 1.58f;
  float pivotXAngle = 3.28f;
  float camDistanceSpeed = 3.0f;
  CamMode mode = CamMode::TPSnormal;
  static void Describe(RecordBuilder<TPSCamSettings>& r);
};

class TPSCamSettingsList : public Component {
  ROOST_COMPONENT(TPSCamSettingsList)
 public:
  std::vector<TPSCamSettings> settings;
  static void Describe(TypeBuilder<TPSCamSettingsList>& t);
  // The presets a character gets when its template carries none.
  static std::vector<TPSCamSettings> Defaults();
};

}  // namespace roost
