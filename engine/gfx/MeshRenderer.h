// Draws a mesh with materials at its object's transform: a built-in shape (box, sphere, cylinder,
// capsule, plane, quad; sized as the common engines' primitives: box 1×1×1, sphere diameter 1,
// cylinder and capsule 2 high with radius 0.5, plane 10×10 facing +Y, quad 1×1 facing −Z; and cone
// 1 high on a base of radius 0.5, wedge (the unit box cut into a ramp rising towards +Z) and
// roundedbox (the unit box with rounded edges)) or a model
// from the data ("models/tower_layer1").
//
// Materials follow the common engines: `materials` holds shared materials (assets: changing one
// changes every renderer that uses it); material() / MaterialAt(i) give this renderer its own copy
// of that slot on first use, so a change stays local. Assigning a material (SetMaterial) assigns it
// as it is, shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Model.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

enum class MeshShape : std::uint8_t { Box, Sphere, Cylinder, Capsule, Plane, Quad, Cone, Wedge, RoundedBox, Model };

class MeshRenderer : public Component {
 public:
  FW_COMPONENT(MeshRenderer)

  std::string mesh = "box";  // a shape name (any case) or a model asset path
  std::vector<Asset<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;

  MeshShape shape() const;
  // "" when `name` is a shape or a model that loads, else why not (a content error at load).
  static std::string CheckMesh(const std::string& name);
  // The model named by `mesh` when it is not a shape; empty (logged once per renderer) when the
  // model cannot be loaded.
  Asset<Model> model() const;

  Material* sharedMaterial() const;                  // slot 0, or null
  void SetSharedMaterial(const Asset<Material>& m);  // slot 0 (added when empty)
  void SetMaterial(const Asset<Material>& m) { SetSharedMaterial(m); }
  // This renderer's own copy of slot 0 (made on first use); null without materials.
  Material* material();
  Material* MaterialAt(int index);  // own copy of slot `index`; null outside the slots
  int materialCount() const { return static_cast<int>(materials.size()); }

  // The renderer marks every renderer it draws, in the frame it draws it (headless nothing is
  // marked); the next frame's updates ask drawnLastFrame(), so work that only shows can be skipped
  // for what nobody saw.
  void MarkDrawn() const;
  bool drawnLastFrame() const;

  static void Describe(TypeBuilder<MeshRenderer>& t);
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Which slots hold this renderer's own copy (per slot, by identity, so reassigning a shared
  // material ends the copy).
  std::vector<const Material*> instances_;
  // What `mesh` named when it was last read.
  void Refresh() const;
  mutable std::string cachedMeshName_;
  mutable MeshShape cachedShape_ = MeshShape::Box;
  mutable Asset<Model> cachedModel_;
  mutable bool meshRead_ = false;
  mutable bool modelLoaded_ = false;
  mutable bool modelWarned_ = false;
  mutable std::int64_t drawnFrame_ = -1;
};

}  // namespace fw
