/*
 * Builds a JSON tree from live objects by walking the transform hierarchy and reading component
 * values through the dump functions in their type descriptions. DumpScene starts at the root
 * objects, and DumpObject calls itself for the children, so the nesting in the JSON follows the
 * parent links.
 */
#include "engine/reflect/StateDump.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace fw {

std::string ObjectPath(const GameObject& object) {
  std::string path = object.name;
  // Names are put in front while climbing, and nothing makes them unique: two siblings with the
  // same name give the same path.
  for (const Transform* t = object.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name + "/" + path;
  return path;
}

Json DumpObject(const GameObject& object) {
  Json out;
  out["name"] = object.name;
  out["active"] = object.activeSelf();
  // Layer 0 and an empty tag are left out, so a missing key stands for that value.
  if (object.layer != 0) out["layer"] = object.layer;
  if (!object.tag.empty()) out["tag"] = object.tag;
  const Transform* t = object.transform();
  out["position"] = FieldCodec<Vec3>::Dump(t->localPosition);
  out["rotation"] = FieldCodec<Quat>::Dump(t->localRotation);
  out["scale"] = FieldCodec<Vec3>::Dump(t->localScale);
  Json comps = Json::array();
  for (const auto& c : object.components()) {
    // The transform is already written above as position, rotation and scale.
    if (c.get() == t) continue;
    Json cj;
    cj["type"] = c->type().name;
    cj["enabled"] = c->enabled();
    Json fields = Json::object();
    // Base fields first, as a reader expects them.
    std::vector<const ComponentType*> chain;
    // The walk goes from derived to base, and inserting at the front reverses it. If both describe
    // a field of the same name, the derived value is written last and stays.
    for (const ComponentType* ty = &c->type(); ty; ty = ty->base) chain.insert(chain.begin(), ty);
    // Each dump function expects a pointer to its declaring type, so the cast goes through ty.
    for (const ComponentType* ty : chain)
      for (const auto& f : ty->fields) fields[f.name] = f.dump(ty->upcastConst(c.get()));
    cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  out["components"] = std::move(comps);
  if (!t->children().empty()) {
    Json kids = Json::array();
    for (const Transform* child : t->children()) kids.push_back(DumpObject(*child->gameObject()));
    out["children"] = std::move(kids);
  }
  return out;
}

Json DumpScene(const Scene& scene) {
  Json out;
  out["name"] = scene.name();
  Json objects = Json::array();
  for (GameObject* root : scene.GetRootObjects()) objects.push_back(DumpObject(*root));
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace fw
