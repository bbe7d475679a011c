#pragma once
// What other peers need to show a creature they do not run: whether it walks,
// attacks or is dead, and its hit points. Its place comes from the object's
// NetTransform; this stream carries the rest, so every peer plays the same
// animation and the death once.

#include "platform/engine/component.h"
#include "platform/net/state_stream.h"

namespace roost {

class SimpleWanderNpcRigidbody;

class NpcStateSync : public Component, public net::Streamed {
  ROOST_COMPONENT(NpcStateSync)
 public:
  void Awake() override;
  void OnSerializeWrite(net::StreamWriter& out) override;
  void OnSerializeRead(net::StreamReader& in) override;

  bool remoteMoving = false;
  bool remoteAttacking = false;

 private:
  SimpleWanderNpcRigidbody* npc_ = nullptr;
};

}  // namespace roost
