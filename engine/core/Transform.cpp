/*
 * Keeps each object's placement relative to its parent and works out world values by walking up
 * the parent chain. World setters convert back into the parent's space before storing, so only
 * local values are ever kept. Both ends of a parent link must agree: SetParent updates the child's
 * pointer and the parents' child lists together, then settles the scene, the placement and the
 * activation.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace fw {

FW_REGISTER_COMPONENT(Transform)

void Transform::Describe(TypeBuilder<Transform>& t) {
  t.Field("localPosition", &Transform::localPosition)
      .Field("localRotation", &Transform::localRotation)
      .Field("localScale", &Transform::localScale);
}

Mat4 Transform::localToWorldMatrix() const {
  // Scale applies first, then rotation, then translation: with scale 2 and position (1,0,0), the
  // local point (1,0,0) lands on (3,0,0) when unrotated.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) * glm::scale(Mat4(1.0f), localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
  return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
  localPosition = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(world, 1.0f)) : world;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quat& world) {
  // Normalizing keeps rounding errors from building up over repeated turns.
  localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Multiplies axis by axis, so the skew of a rotated child under an unevenly scaled parent is not
// represented.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f)); }

void Transform::Translate(const Vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  Quat q = math::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) localRotation = glm::normalize(localRotation * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = math::AngleAxis(degrees, axis);
  if (space == Space::Self) localRotation = glm::normalize(localRotation * q);
  else SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::AngleAxis(degrees, axis);
  // Swings the offset from the point: a half turn about up around (1,0,0) takes (2,0,0) to the
  // origin. The object then turns by the same angle.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  Vec3 dir = worldTarget - position();
  // A target this close gives no usable direction, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // A cycle would make every walk up the parent chain endless.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Error("SetParent: an object cannot become a child of itself or of its own children");
    return;
  }
  GameObject* go = gameObject();
  // Taken before the link changes, because these values depend on the old parents.
  const bool wasActive = go->activeInHierarchy();
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    // A child shares its parent's scene; detaching to no parent leaves the scene as it was.
    if (parent_->gameObject()->scene() != go->scene()) MoveSubtreeToScene(go, parent_->gameObject()->scene());
  }
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis gives 0 instead of
    // a division by zero.
    localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  const bool nowActive = go->activeInHierarchy();
  // Activation is passed on only if the new parents changed the effective state.
  if (wasActive != nowActive) go->PropagateActivation(nowActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& kids = parent_->children_;
  std::erase(kids, this);
  // The index counts places after removal: moving A to 2 in A, B, C gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(kids.size()));
  kids.insert(kids.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      // The first child with a matching name wins, and a dead end further down does not try a
      // namesake. An empty path returns this transform.
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
  // Iterates over a copy, since each SetParent erases from the original list.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

void Transform::MoveSubtreeToScene(GameObject* go, Scene* scene) {
  Scene* old = go->scene();
  // Release hands the object over before the new scene adopts it. Children are visited even when
  // this object is already in the right scene.
  if (old && old != scene) scene->Adopt(old->Release(go));
  for (Transform* c : go->transform()->children()) MoveSubtreeToScene(c->gameObject(), scene);
}

}  // namespace fw
