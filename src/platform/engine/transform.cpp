/*
 * Stores local position, rotation and scale and works out world values on demand by walking up the
 * parent chain, so a query costs more the deeper the object sits. World setters convert their
 * argument into the parent's space, store the result locally and call Touch. A link is held on
 * both sides, in the child's parent_ and the parent's children_, so SetParent and DetachFromParent
 * change the two together.
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <string>

#include "platform/engine/object.h"

namespace roost {

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  // From the back: a parent emptied last child first (a map cleared) then
  // costs nothing per child.
  auto it = std::find(sib.rbegin(), sib.rend(), this);
  // The forward iterator to the element `it` names is std::next(it).base(); plain it.base() would
  // point one past it.
  if (it != sib.rend()) sib.erase(std::next(it).base());
  parent_ = nullptr;
}

// Asking for the current parent, or for one that would make a cycle, returns before anything
// changes, so neither Touch nor OnParentChanged runs. With worldPositionStays false the local
// values are kept and the object moves into the new parent's space.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform cannot become a child of its own descendant.
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) return;
  // These go through the old parent, so they must be read before the detach.
  vec3 wp = position();
  quat wr = rotation();
  vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = mathf::Normalize(glm::inverse(parent_->rotation()) * wr);
      vec3 ps = parent_->lossyScale();
      // A world scale of 2 under a parent scale of 4 becomes a local 0.5; where the parent's scale
      // is 0 the local scale becomes 0 instead of dividing by zero.
      localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  Touch();
  owner_->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_->RootIndex();
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the index counts only the other siblings: with three children
  // SetAsLastSibling passes 3, two remain, and the clamped 2 appends at the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// For each part the first child with that name is taken, with no backtracking: if two children are
// named Body, only the first is searched for Head. Empty parts and "." are skipped, so an empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

std::string Transform::Path() const {
  std::string p = owner_->name;
  for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
  return p;
}

vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

quat Transform::rotation() const {
  quat r = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation_ * r;
  return r;
}

// Multiplies scales axis by axis and ignores rotation, so it is not exact when a rotated child
// sits under a non-uniform scale.
vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetPosition(const vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const quat& r) {
  localRotation_ = mathf::Normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  Touch();
}

void Transform::SetPositionAndRotation(const vec3& p, const quat& r) {
  SetPosition(p);
  SetRotation(r);
}

mat4 Transform::localToWorldMatrix() const {
  mat4 m = mathf::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}

mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

vec3 Transform::TransformPoint(const vec3& p) const {
  vec3 r = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(r) : r;
}

// Undoes the ancestors first, from the root down, then this level's offset, rotation and scale.
// With no parent or rotation, position x 1 and scale 2, a point at x 5 gives (5 - 1) / 2 = 2.
vec3 Transform::InverseTransformPoint(const vec3& pIn) const {
  vec3 p = parent_ ? parent_->InverseTransformPoint(pIn) : pIn;
  vec3 d = glm::inverse(localRotation_) * (p - localPosition_);
  return vec3(localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
              localScale_.z != 0 ? d.z / localScale_.z : 0);
}

vec3 Transform::TransformVector(const vec3& v) const {
  vec3 r = localRotation_ * (localScale_ * v);
  return parent_ ? parent_->TransformVector(r) : r;
}

vec3 Transform::InverseTransformVector(const vec3& vIn) const {
  vec3 v = parent_ ? parent_->InverseTransformVector(vIn) : vIn;
  vec3 d = glm::inverse(localRotation_) * v;
  return vec3(localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
              localScale_.z != 0 ? d.z / localScale_.z : 0);
}

void Transform::Translate(const vec3& delta, Space space) {
  if (space == Space::Self)
    SetPosition(position() + TransformDirection(delta));
  else
    SetPosition(position() + delta);
}

void Transform::Rotate(const vec3& euler, Space space) {
  quat q = mathf::Euler(euler);
  // Multiplying on the right turns about the object's own axes; on the left, as below, about the
  // world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const vec3& axis, float degrees, Space space) {
  quat q = mathf::AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(const vec3& point, const vec3& axis, float degrees) {
  quat q = mathf::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const vec3& target, const vec3& up) {
  vec3 d = target - position();
  // The limit is on the squared length: a target closer than about 1e-6 gives no usable direction,
  // so the rotation stays.
  if (mathf::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(mathf::LookRotation(d, up));
}

void Transform::Touch() {
  ++version_;
  hasChanged = true;
}

}  // namespace roost
