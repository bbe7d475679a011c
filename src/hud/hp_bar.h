#pragma once
// A name and health plate standing in the world over a character (on a
// world-space canvas of its own): the name, the team's name and icon, and a
// bar as wide as its frame times the share of health left. It turns about
// the vertical only, to face the camera's way.

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Camera;
class CharacterMotor;
class Image;
class RectTransform;
class Text;

class HPBar : public Component {
  ROOST_COMPONENT(HPBar)

 public:
  Text* playerName = nullptr;
  Text* teamName = nullptr;
  RectTransform* HPLine = nullptr;
  Image* teamIcon = nullptr;
  CharacterMotor* characterMotor = nullptr;
  static void Describe(TypeBuilder<HPBar>& t);

  float initWidth = 0.0f;

  void SetTeamName(TeamID team);
  void UpdateHP();

  void Start() override;
  void Update() override;

 private:
  Weak<Camera> cam_;
  float shownHP_ = -1.0f;
};

}  // namespace roost
