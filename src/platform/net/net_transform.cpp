/*
 * Copies an object's placement from its owner to the other peers. The owner's stream writes the
 * current pose; a receiver stores arriving poses in `buffer_`, and Update shows the one sampled a
 * set delay behind the server's time. Writer and reader must agree on field order and sync
 * switches, since values are read back by position.
 */
#include "platform/net/net_transform.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/rigidbody.h"

namespace roost::net {

ROOST_COMPONENT_IMPL(NetTransform)

void NetTransform::Describe(TypeBuilder<NetTransform>& t) {
  t.Field("syncPosition", &NetTransform::syncPosition)
      .Field("syncRotation", &NetTransform::syncRotation)
      .Field("syncVelocity", &NetTransform::syncVelocity)
      .Field("interpolationDelay", &NetTransform::interpolationDelay)
      .Field("maxExtrapolation", &NetTransform::maxExtrapolation)
      .Field("snapDistance", &NetTransform::snapDistance);
}

void NetTransform::Start() {
  view_ = gameObject().GetComponent<NetView>();
  body_ = gameObject().GetComponent<Rigidbody>();
  if (!view_) context().log().Warning("NetTransform on " + gameObject().name + " has no NetView beside it");
}

void NetTransform::OnSerializeWrite(StreamWriter& out) {
  Transform& t = transform();
  if (syncPosition) out << t.position();
  if (syncRotation) out << t.rotation();
  if (syncVelocity && body_) out << body_->velocity();
}

// Starts from the newest pose, so a part that is not synced keeps its last value; a failed read
// returns before the Add.
void NetTransform::OnSerializeRead(StreamReader& in) {
  Pose p;
  p.time = in.serverTime();
  Transform& t = transform();
  p.position = buffer_.empty() ? t.position() : buffer_.newest().position;
  p.rotation = buffer_.empty() ? t.rotation() : buffer_.newest().rotation;
  if (syncPosition && !in.Read(p.position)) return;
  if (syncRotation && !in.Read(p.rotation)) return;
  // Velocity has to come last: a sender without a body leaves it out, and then nothing remains to
  // read.
  if (syncVelocity && in.remaining() > 0 && !in.Read(p.velocity)) return;
  // With the default of 20, a move from x 0 to 25 drops the older poses, so nothing is blended
  // across the jump.
  if (!buffer_.empty() && mathf::Distance(buffer_.newest().position, p.position) > snapDistance) buffer_.Clear();
  buffer_.Add(p);
}

void NetTransform::Update() {
  NetView* view = view_.get();
  if (!view) return;
  bool mine = view->isMine();
  if (mine != wasMine_) buffer_.Clear();  // states from before a handover mean nothing now
  wasMine_ = mine;
  if (mine || buffer_.empty()) return;

  Pose p;
  // At server time 10.0 a delay of 0.15 shows 9.85.
  double showAt = NetworkService::For(context()).ServerTime() - interpolationDelay;
  if (!buffer_.Sample(showAt, maxExtrapolation, p)) return;
  Transform& t = transform();
  if (syncPosition && t.position() != p.position) t.SetPosition(p.position);
  if (syncRotation && t.rotation() != p.rotation) t.SetRotation(p.rotation);
  if (syncVelocity)
    if (Rigidbody* body = body_.get(); body && !body->isKinematic) body->SetVelocity(p.velocity);
}

}  // namespace roost::net
