#pragma once
// The standard placement sync of a replicated object: the owner streams its
// position, rotation and, when the object has a rigid body, the body's
// velocity; every other peer shows the object a little behind the newest
// state, blended between the states around that moment, so motion stays
// smooth between sends. Switching the component off stops both sides (a
// vehicle being driven by its own physics, a carried prop).

#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/net/pose_buffer.h"
#include "platform/net/state_stream.h"

namespace roost {
class Rigidbody;
}

namespace roost::net {

class NetView;

class NetTransform : public Component, public Streamed {
  ROOST_COMPONENT(NetTransform)
 public:
  static void Describe(TypeBuilder<NetTransform>& t);

  // Authored.
  bool syncPosition = true;
  bool syncRotation = true;
  bool syncVelocity = true;          // a rigid body's, when there is one
  float interpolationDelay = 0.15f;  // seconds behind the newest state; above one send interval
  float maxExtrapolation = 0.25f;    // how long the sent velocity carries past the newest state
  float snapDistance = 20.0f;        // a jump further than this is a teleport, not a motion

  void OnSerializeWrite(StreamWriter& out) override;
  void OnSerializeRead(StreamReader& in) override;
  void Start() override;
  void Update() override;

  const PoseBuffer& received() const { return buffer_; }

 private:
  Weak<NetView> view_;
  Weak<Rigidbody> body_;
  PoseBuffer buffer_;
  bool wasMine_ = false;
};

}  // namespace roost::net
