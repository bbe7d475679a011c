/*
 * Passes a component's calls on to its owner object and to the services of its context. Transform,
 * name and context come from the owner, while sequences and delayed calls go to the context's
 * runners with this component as their key. Most of these calls therefore need a component that is
 * already attached to an object.
 */
#include "platform/engine/component.h"

#include "platform/engine/component_heap.h"
#include "platform/engine/context.h"
#include "platform/engine/invoke.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence_runner.h"
#include "platform/engine/type_registry.h"

namespace roost {

void* Component::operator new(std::size_t size) { return component_heap::Allocate(size); }
// The virtual destructor makes delete pass the size of the most derived class, matching what
// operator new was given.
void Component::operator delete(void* p, std::size_t size) { component_heap::Free(p, size); }

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
Context& Component::context() const { return owner_->context(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an owner, or once destroyed, the flag changes but nothing is activated or deactivated.
  if (!owner_ || destroyed_) return;
  if (on)
    owner_->ActivateComponent(this);
  else
    owner_->DeactivateComponent(this);
}

SequenceHandle Component::StartSequence(Sequence seq) {
  if (!owner_ || !owner_->activeInHierarchy()) {
    context().log().Warning(std::string("Sequence not started: '") + (owner_ ? owner_->name : "?") + "' is inactive");
    // The caller gets an empty handle, and the sequence is dropped without having run.
    return {};
  }
  return context().sequences().Start(std::move(seq), this);
}

void Component::StopSequence(SequenceHandle h) { context().sequences().Stop(h); }
void Component::StopAllSequences() { context().sequences().StopAll(this); }

void Component::Invoke(std::string_view method, float delay) {
  context().invokes().Schedule(this, method, delay, 0.0f, false);
}
void Component::InvokeRepeating(std::string_view method, float delay, float period) {
  context().invokes().Schedule(this, method, delay, period, true);
}
void Component::CancelInvoke(std::string_view method) { context().invokes().Cancel(this, method); }
void Component::CancelInvoke() { context().invokes().CancelAll(this); }
bool Component::IsInvoking(std::string_view method) const { return context().invokes().IsScheduled(this, method); }
bool Component::IsInvoking() const { return context().invokes().IsScheduled(this); }

bool Component::CallMethod(std::string_view method) {
  // Looks the name up in the type's description, where AudioSource, for one, lists Play and Stop
  // but not Pause.
  const MethodDesc* m = type().FindMethod(method);
  if (!m) return false;
  m->call(*this);
  return true;
}

}  // namespace roost
