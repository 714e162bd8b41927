// Shared helpers of the physics tests: an engine on the fixed clock plus small builders for
// objects carrying colliders and bodies.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

namespace fw::test {

inline void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class PhysicsTest : public EngineTest {
 protected:
  // Objects are built switched off and switched on once their fields are set, as a scene load
  // does, so each collider enters the world with its final shape.
  GameObject* Spawn(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform()->localPosition = position;
    return go;
  }
  BoxCollider* Box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f),
                   GameObject* parent = nullptr) {
    GameObject* go = Spawn(name, position, parent);
    go->SetActive(false);
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    go->SetActive(true);
    return c;
  }
  SphereCollider* Sphere(const std::string& name, const Vec3& position, float radius = 0.5f) {
    GameObject* go = Spawn(name, position);
    go->SetActive(false);
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = radius;
    go->SetActive(true);
    return c;
  }
  static Rigidbody* Body(GameObject* go, bool gravity = true) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    return rb;
  }
};

}  // namespace fw::test
