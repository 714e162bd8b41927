// What the scene extractor needs of the GPU side: textures and meshes made from memory, by id.
// The Renderer implements it; extractor tests use a recording fake, so they need no GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/MeshBuilder.h"

namespace fw::render {

struct TextureSettings {
  bool linear = true;   // false: nearest (pixel art, masks)
  bool repeat = true;   // false: clamp to edge (UI sprites, atlases)
  bool mipmaps = true;
};

class GpuResources {
 public:
  virtual ~GpuResources() = default;
  // RGBA8 pixels, rows top to bottom. Ids start at 1; 0 means "failed" (and draws plain white).
  virtual int CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgba,
                            const TextureSettings& settings, const std::string& name) = 0;
  virtual bool UpdateTexture(int id, int width, int height, const std::vector<std::uint8_t>& rgba) = 0;
  virtual void DestroyTexture(int id) = 0;
  // Ids start at 1; 0 means "failed".
  virtual int CreateMesh(const MeshData& mesh, const std::string& name) = 0;
  virtual void DestroyMesh(int id) = 0;
};

}  // namespace fw::render
