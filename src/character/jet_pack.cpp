/*
 * Lets a character fly while a flight is running. StartFlight checks the fuel, tells the motor and
 * sets isRunning; Update then drives the climb until StopFlight clears the flag. The engine calls
 * only switch the flames and do not touch the flight state.
 */
#include "character/jet_pack.h"

#include <algorithm>

#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_window_link.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(JetPack)

void JetPack::Describe(TypeBuilder<JetPack>& t) {
  t.Field("fuelCount", &JetPack::fuelCount)
      .Field("jetFlames", &JetPack::jetFlames)
      .Method("StartFlight", &JetPack::StartFlight)
      .Method("StopFlight", &JetPack::StopFlight);
}

void JetPack::Awake() {
  myPlayer = gameObject().GetComponentInParent<CharacterMotor>();
  if (myPlayer) myPlayer->myJetPack = this;
}

void JetPack::Start() {
  // Only the sandbox has a control that flies; elsewhere the tank would only
  // stand in front of the third-person camera.
  const bool usable = CurrentGameMode() == GameMode::Sandbox;
  for (Transform* child : transform().children()) {
    // Flames are left out because StartEngine and StopEngine decide when they show.
    GameObject& g = child->gameObject();
    if (std::find(jetFlames.begin(), jetFlames.end(), &g) == jetFlames.end()) g.SetActive(usable);
  }
}

void JetPack::StartFlight() {
  if (fuelCount <= 0.0f) {
    if (IGameWindow* w = GameWindowLink::Get()) w->ShowMessage("Fuel have ended!");
    return;
  }
  if (myPlayer) myPlayer->OnStartJetFlying();
  isRunning = true;
}

void JetPack::StopFlight() {
  isRunning = false;
  if (myPlayer) myPlayer->OnStopJetFlying();
}

void JetPack::AddFuel(float count) {
  fuelCount += count;
  UpdateUI();
}

void JetPack::StartEngine() {
  for (GameObject* f : jetFlames)
    if (f) f->SetActive(true);
}

void JetPack::StopEngine() {
  for (GameObject* f : jetFlames)
    if (f) f->SetActive(false);
}

void JetPack::UpdateUI() {
  if (!myPlayer || !myPlayer->isMine()) return;
  // The window gets a scaled value: the starting 20 units become 1.0.
  if (IGameWindow* w = GameWindowLink::Get()) w->SetJetpackFuel(fuelCount * 0.05f);
}

void JetPack::Update() {
  // The climb speed is written again on each update, so other changes to vertVelocity do not last.
  // Only the owner's copy does this.
  if (fuelCount >= 0.0f && isRunning && myPlayer && myPlayer->isMine()) {
    myPlayer->vertVelocity = kClimbSpeed;
    UpdateUI();
  }
}

}  // namespace roost
