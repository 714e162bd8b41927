/*
 * Copies an object hierarchy in two passes. CloneObject first creates the objects and components
 * and records each original with its copy, then CloneInto copies the field values, remapping
 * references through the CloneContext filled by the first pass. Activation is a separate last step
 * in ActivateNew, so the Instantiate overloads can parent and place the copy before its hooks run.
 */
#include "engine/reflect/Instantiate.h"

#include "engine/core/CoreAccess.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace fw {
namespace {

struct ClonePair {
  const Component* original;
  Component* copy;
};

GameObject* CloneObject(Scene& scene, const GameObject* original, Transform* parent, CloneContext& ctx,
                        std::vector<ClonePair>& pairs) {
  GameObject* copy = CoreAccess::Adopt(scene, std::make_unique<GameObject>(original->name));
  copy->tag = original->tag;
  copy->layer = original->layer;
  CoreAccess::SetActiveFlag(copy, original->activeSelf());
  CoreAccess::Link(copy->transform(), parent);
  ctx.Add(original, copy);
  ctx.Add(original->transform(), copy->transform());
  // The new GameObject already has its Transform, so the pair is recorded here and the loop below
  // skips it instead of attaching a second one.
  pairs.push_back({original->transform(), copy->transform()});
  for (const auto& c : original->components()) {
    if (c.get() == original->transform() || c->IsDestroying()) continue;
    const ComponentType& type = c->type();
    // A skipped component gets no entry in ctx, so a reference to it keeps pointing at the
    // original.
    if (!type.create) continue;
    Component* cc = CoreAccess::Attach(copy, type);
    CoreAccess::SetEnabledSilently(cc, c->enabled());
    ctx.Add(c.get(), cc);
    pairs.push_back({c.get(), cc});
  }
  for (Transform* child : original->transform()->children()) {
    CloneObject(scene, child->gameObject(), copy->transform(), ctx, pairs);
  }
  return copy;
}

}  // namespace

GameObject* CloneInto(Scene& scene, const GameObject* original, Transform* parent) {
  if (!original) return nullptr;
  CloneContext ctx;
  std::vector<ClonePair> pairs;
  GameObject* root = CloneObject(scene, original, nullptr, ctx, pairs);
  // Fields are copied once every copy exists, so references inside the hierarchy can be remapped.
  for (const ClonePair& p : pairs) {
    // Fields are listed per type, so the walk climbs the base chain and upcasts both pointers to
    // the level whose fields are being copied.
    for (const ComponentType* t = &p.original->type(); t; t = t->base) {
      for (const FieldDesc& f : t->fields) f.copy(t->upcastConst(p.original), t->upcast(p.copy), ctx);
    }
  }
  if (parent) {
    // Attached while switched off, so the caller decides when hooks run.
    bool active = root->activeSelf();
    CoreAccess::SetActiveFlag(root, false);
    if (parent->gameObject()->scene() == &scene) CoreAccess::Link(root->transform(), parent);
    else root->transform()->SetParent(parent, false);
    CoreAccess::SetActiveFlag(root, active);
  }
  return root;
}

void ActivateNew(GameObject* root) {
  // A copy under an inactive parent is not active in the hierarchy, so nothing runs for it here.
  if (root && root->activeInHierarchy()) root->PropagateActivationPublic(true);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is null");
    return nullptr;
  }
  Engine& engine = Engine::Get();
  Scene& scene = parent && parent->gameObject()->scene() ? *parent->gameObject()->scene() : engine.scenes().active();
  GameObject* copy = CloneInto(scene, original, parent);
  ActivateNew(copy);
  return copy;
}

GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!original) {
    Log::Error("Instantiate: the object to copy is null");
    return nullptr;
  }
  Engine& engine = Engine::Get();
  Scene& scene = parent && parent->gameObject()->scene() ? *parent->gameObject()->scene() : engine.scenes().active();
  GameObject* copy = CloneInto(scene, original, parent);
  // Set after parenting and before ActivateNew, so the hooks already see the final placement.
  copy->transform()->SetPosition(position);
  copy->transform()->SetRotation(rotation);
  ActivateNew(copy);
  return copy;
}

}  // namespace fw
