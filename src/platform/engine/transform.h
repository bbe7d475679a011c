#pragma once
// Placement of an object: local position, rotation and scale under an
// optional parent, with ordered children.

#include <string_view>
#include <vector>

#include "platform/engine/mathf.h"

namespace roost {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root();
  // Keeps the world placement when worldPositionStays is true.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a "/"-separated path of names ("Body/Head"),
  // inactive objects included.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  // The path of names from the root to this object ("Root/Body/Head").
  std::string Path() const;

  // Local placement.
  const vec3& localPosition() const { return localPosition_; }
  const quat& localRotation() const { return localRotation_; }
  const vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const vec3& p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const quat& r) {
    localRotation_ = mathf::Normalize(r);
    Touch();
  }
  void SetLocalScale(const vec3& s) {
    localScale_ = s;
    Touch();
  }
  vec3 localEulerAngles() const { return mathf::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const vec3& e) { SetLocalRotation(mathf::Euler(e)); }

  // World placement.
  vec3 position() const;
  quat rotation() const;
  vec3 lossyScale() const;
  void SetPosition(const vec3& p);
  void SetRotation(const quat& r);
  vec3 eulerAngles() const { return mathf::EulerAngles(rotation()); }
  void SetEulerAngles(const vec3& e) { SetRotation(mathf::Euler(e)); }
  void SetPositionAndRotation(const vec3& p, const quat& r);

  vec3 forward() const { return rotation() * mathf::kForward; }
  vec3 right() const { return rotation() * mathf::kRight; }
  vec3 up() const { return rotation() * mathf::kUp; }
  void SetForward(const vec3& f) { SetRotation(mathf::LookRotation(f)); }

  mat4 localToWorldMatrix() const;
  mat4 worldToLocalMatrix() const;
  vec3 TransformPoint(const vec3& p) const;
  vec3 InverseTransformPoint(const vec3& p) const;
  vec3 TransformDirection(const vec3& d) const { return rotation() * d; }
  vec3 InverseTransformDirection(const vec3& d) const { return glm::inverse(rotation()) * d; }
  vec3 TransformVector(const vec3& v) const;
  vec3 InverseTransformVector(const vec3& v) const;

  void Translate(const vec3& delta, Space space = Space::Self);
  void Rotate(const vec3& euler, Space space = Space::Self);
  void Rotate(const vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const vec3& point, const vec3& axis, float degrees);
  void LookAt(const vec3& target, const vec3& up = mathf::kUp);
  void LookAt(const Transform& target, const vec3& up = mathf::kUp) { LookAt(target.position(), up); }

  // Counts every change of this transform's local placement or parent; the
  // renderer and physics compare it to skip unchanged objects.
  uint32_t version() const { return version_; }
  // True when this or a parent changed since the caller's last look.
  bool hasChanged = false;

 private:
  friend class GameObject;
  friend class Context;
  void Touch();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  vec3 localPosition_{0.0f};
  quat localRotation_{1, 0, 0, 0};
  vec3 localScale_{1.0f};
  uint32_t version_ = 0;
};

}  // namespace roost
