/*
 * Turns an object's active state into life-cycle calls on its components. SetActive and parent
 * changes lead to RefreshActive, which recomputes the effective flag, activates or deactivates the
 * components if it changed, then recurses into the children. A component gets Awake once, then
 * OnEnable, then joins the start queue, or the tick list if it has already started. Outside the
 * world the effective flag stays false, so components attached to a staged object get no callbacks
 * yet.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"

namespace roost {

namespace {
// Life-cycle callbacks run with their context current (AddComponent and
// SetActive may be called between frames) and with destroys held back until
// the outermost callback returns.
struct CallbackScope {
  explicit CallbackScope(Context& c) : ctx(c), current(c) { c.BeginCallbacks(); }
  // The destructor body runs before the members are destroyed, so EndCallbacks still has this
  // context current.
  ~CallbackScope() { ctx.EndCallbacks(); }
  Context& ctx;
  ContextScope current;
};
}  // namespace

GameObject::GameObject(Context& ctx, std::string n) : name(std::move(n)), ctx_(&ctx), transform_(this) {
  id_ = ctx.NextObjectId();
}

GameObject::~GameObject() { life_.Kill(); }

void GameObject::SetLayerRecursively(int l) {
  layer_ = l;
  for (Transform* c : transform_.children()) c->gameObject().SetLayerRecursively(l);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
  if (!inWorld_) return;
  Transform* p = transform_.parent();
  if (p) {
    ctx_->DetachRoot(this);
  } else {
    ctx_->AttachRoot(this);
  }
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

int GameObject::RootIndex() const {
  ctx_->rootObjects();  // closes holes so the slot is the index
  return rootSlot_ < 0 ? 0 : rootSlot_;
}

void GameObject::RefreshActive(bool parentActive) {
  CallbackScope scope(*ctx_);
  bool now = parentActive && activeSelf_ && inWorld_ && !destroyed_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (now)
        ActivateComponent(c);
      else
        DeactivateComponent(c);
    }
  }
  // Children are visited even if this object's flag did not change. The member is passed, not
  // `now`, because a callback above may have switched the object again.
  auto& kids = transform_.children();
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject().RefreshActive(activeInHierarchy_);
}

void GameObject::ActivateComponent(Component* c) {
  if (c->destroyed_ || !activeInHierarchy_) return;
  CallbackScope scope(*ctx_);
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may destroy the component or deactivate the object, so both are checked again. awoken_
    // stays set, and a later activation goes straight to OnEnable.
    if (c->destroyed_ || !activeInHierarchy_) return;
  }
  if (c->enabled_ && !c->live_) {
    c->live_ = true;
    c->OnEnable();
    if (!c->live_) return;  // disabled itself in OnEnable
    if (c->started_)
      ctx_->AddToTick(c);
    else
      ctx_->QueueStart(c);
  }
}

void GameObject::DeactivateComponent(Component* c) {
  if (!c->live_) return;
  CallbackScope scope(*ctx_);
  // Cleared before OnDisable, so a nested deactivation from that callback returns at once.
  c->live_ = false;
  ctx_->RemoveFromTick(c);
  c->OnDisable();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  const TypeDesc& d = raw->type();
  // The id is kept only if the descriptor names the exact dynamic type; otherwise it is -1.
  raw->typeId_ = d.cppType && *d.cppType == typeid(*raw) ? d.id : -1;
  components_.push_back(std::move(c));
  if (activeInHierarchy_) ActivateComponent(raw);
}

Component* GameObject::AddComponentByTypeName(std::string_view typeName) {
  const TypeDesc* d = Types().Find(typeName);
  if (!d || !d->create) {
    ctx_->log().Error("AddComponent: unknown component type '" + std::string(typeName) + "'");
    return nullptr;
  }
  auto c = d->create();
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->destroyed_ && typeName == c->TypeName()) return c.get();
  return nullptr;
}

int GameObject::SendMessage(std::string_view method) {
  int n = 0;
  // The size is read again on each pass, so a component added by a called method gets the message
  // too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_ && c->CallMethod(method)) ++n;
  }
  return n;
}

}  // namespace roost
