/*
 * Draws a character's name, team and health on a plate and turns it with the main camera. Start
 * copies the name and team from the character once, so a later change of team has to come through
 * SetTeamName. Health is polled instead: Update compares it with the last value drawn and resizes
 * the line only when they differ.
 */
#include "hud/hp_bar.h"

#include "character/character_motor.h"
#include "core/data_model.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "rooms/chat_text.h"
#include "rooms/multiplayer_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(HPBar)

void HPBar::Describe(TypeBuilder<HPBar>& t) {
  t.Field("playerName", &HPBar::playerName)
      .Field("teamName", &HPBar::teamName)
      .Field("HPLine", &HPBar::HPLine)
      .Field("teamIcon", &HPBar::teamIcon)
      .Field("characterMotor", &HPBar::characterMotor);
}

void HPBar::Start() {
  // The authored width is the fallback for a line whose parent has no RectTransform.
  if (HPLine) initWidth = HPLine->sizeDelta.x;
  if (characterMotor) {
    if (playerName) playerName->SetText(SafeUserText(characterMotor->playerInfo.name));
    SetTeamName(characterMotor->myTeam);
  }
}

// TeamID::None hides both the name and the icon. Without a DataModel the name turns white and the
// icon keeps the sprite it has.
void HPBar::SetTeamName(TeamID team) {
  const bool shown = team != TeamID::None;
  DataModel* dm = DataModel::instance();
  if (teamName) {
    if (teamName->gameObject().activeSelf() != shown) teamName->gameObject().SetActive(shown);
    if (shown) teamName->SetText(MultiplayerController::GetTeamCustomName(team));
    teamName->color = dm ? dm->TeamColor(team) : Color(1, 1, 1, 1);
  }
  if (teamIcon) {
    if (teamIcon->gameObject().activeSelf() != shown) teamIcon->gameObject().SetActive(shown);
    if (shown && dm) teamIcon->sprite = dm->TeamIcon(team);
  }
}

void HPBar::UpdateHP() {
  if (!HPLine || !characterMotor) return;
  const float max = static_cast<float>(characterMotor->playerInfo.max_hp);
  Transform* parent = HPLine->transform().parent();
  auto* frame = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  // The frame is measured on each call, so the bar follows a resized frame. In a frame 200 wide,
  // 50 of 100 hit points give a line of 100.
  const float width = frame ? frame->sizeDelta.x : initWidth;
  HPLine->sizeDelta.x = max > 0.0f ? width * characterMotor->HP() / max : 0.0f;
  shownHP_ = characterMotor->HP();
}

void HPBar::Update() {
  Camera* cam = cam_.get();
  // The camera is held weakly and looked up again once it is gone or disabled.
  if (!cam || !cam->enabled()) cam_ = cam = Camera::main(context());
  // Only the heading is copied, so the plate stays upright when the camera looks up or down.
  if (cam) transform().SetEulerAngles(vec3(0.0f, cam->transform().eulerAngles().y, 0.0f));
  if (characterMotor && characterMotor->HP() != shownHP_) UpdateHP();
}

}  // namespace roost
