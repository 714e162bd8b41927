// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy itself.
// Every GameObject has exactly one Transform, its first component. World values are computed from
// the parent chain when asked, so moving a parent moves its children with no bookkeeping.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

enum class Space { Self, World };

class Transform : public Component {
 public:
  FW_COMPONENT(Transform)
  static void Describe(TypeBuilder<Transform>& t);

  // Local (relative to the parent).
  Vec3 localPosition{0, 0, 0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1, 1, 1};

  Vec3 localEulerAngles() const { return math::ToEuler(localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { localRotation = math::Euler(degrees); }

  // World.
  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
  }

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  // Turns +Z towards the target with +Y as close to worldUp as possible.
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::kUp);
  void LookAt(const Transform& target, const Vec3& worldUp = math::kUp) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // keepWorld: the object keeps its world position, rotation and (approximately) scale.
  void SetParent(Transform* newParent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  // A child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend struct CoreAccess;
  static void MoveSubtreeToScene(GameObject* go, Scene* scene);
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace fw

#include "engine/core/GameObject.h"
