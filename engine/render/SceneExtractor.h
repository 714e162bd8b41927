// Reads the live scenes once a frame into a RenderFrame: the main camera, the directional light
// (its shadow flag is the game's shadow setting), mesh renderers with their materials and world
// matrices, particles as billboards, trails as ribbons, world texts, and the UI kit's drawables in
// virtual screen units.
//
// Textures, sprites' textures and models are uploaded through GpuResources the first time they
// are seen and cached by identity (the asset object itself): a texture whose version() changed
// (Texture::Apply) is uploaded again, and one that no longer exists has its GPU copy freed at the
// next sweep. The frame's vectors and the extractor's own scratch are cleared, not freed, so a
// steady scene is extracted without touching the heap.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/gfx/GfxScene.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderFrame.h"

namespace fw {
class Camera;
class Model;
class Texture;
}  // namespace fw

namespace fw::render {

class SceneExtractor {
 public:
  // Frames between sweeps of cached textures and models whose asset is gone.
  static constexpr int kSweepInterval = 120;

  explicit SceneExtractor(GpuResources& gpu);
  // Frees every GPU copy it made.
  ~SceneExtractor();
  SceneExtractor(const SceneExtractor&) = delete;
  SceneExtractor& operator=(const SceneExtractor&) = delete;

  // Replaces the frame's contents with the live scenes as they are now, as the main camera sees
  // them (its culling mask applies; sprite renderers are drawn as unlit see-through quads).
  void Extract(RenderFrame& frame);
  // The frame of a camera that draws into a texture: its settings, the meshes and sprites in its
  // culling mask, no UI and no shadows.
  void ExtractView(const fw::Camera& camera, RenderFrame& frame);
  // Materials that show `texture` draw with the GPU texture `id` instead (a render target's colour
  // buffer); id 0 ends it.
  void RedirectTexture(const Texture* texture, int id);

  // The GPU id of a texture, uploaded on first sight and again after it changed; 0 for none.
  int TextureId(const std::shared_ptr<const Texture>& texture);
  int MeshId(const std::shared_ptr<const Model>& model);
  // The GPU id of one part of a model made of parts (Model::submeshes), uploaded on first use.
  int MeshPartId(const std::shared_ptr<const Model>& model, int part);

  struct Counters {
    int textureUploads = 0;  // first uploads
    int textureUpdates = 0;  // re-uploads after Texture::Apply
    int texturesFreed = 0;
    int meshUploads = 0;
    int meshesFreed = 0;
  };
  const Counters& counters() const { return counters_; }
  std::size_t cachedTextures() const { return textures_.size(); }
  std::size_t cachedMeshes() const { return meshes_.size(); }
  // Frees GPU copies of assets that are gone (also done every kSweepInterval frames).
  void Sweep();

 private:
  struct CachedTexture {
    std::weak_ptr<const Texture> source;  // tells a live texture from a new one at the same address
    int id = 0;
    std::uint64_t version = 0;
  };
  struct CachedMesh {
    std::weak_ptr<const Model> source;
    int id = 0;
    std::vector<int> parts;  // per submesh; -1 until first drawn
  };
  CachedMesh* CachedModel(const std::shared_ptr<const Model>& model);
  static void FreeMesh(GpuResources& gpu, const CachedMesh& cached, int& freed);

  void ExtractCamera(RenderFrame& frame, const fw::Camera* cam);
  void ExtractGfx(RenderFrame& frame, int cullingMask);
  void ExtractSprites(RenderFrame& frame, int cullingMask);
  void ExtractUi(RenderFrame& frame);
  // Uploads what GfxSystem::Preload lists ahead of its first use.
  void Preload();

  GpuResources& gpu_;
  GfxFrame gfx_;
  std::vector<UiDrawItem> ui_;
  std::unordered_map<const Texture*, CachedTexture> textures_;
  std::unordered_map<const Model*, CachedMesh> meshes_;
  std::unordered_map<const Texture*, int> redirects_;
  Counters counters_;
  int framesToSweep_ = kSweepInterval;
};

}  // namespace fw::render
