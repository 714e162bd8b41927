// A GPU side for the scene extractor that only records what it was given (no GL needed).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/GpuResources.h"

namespace fw::render {

// Stands in for the GPU by storing each upload under the id it returned, so a test can look up
// what a draw refers to. Textures and meshes take their ids from one shared counter that starts at
// 1 and is not reused, so no upload gets id 0 and a texture id never equals a mesh id. The public
// counts record calls, so destroying a resource does not lower them.
class FakeGpu : public GpuResources {
 public:
  struct Tex {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    TextureSettings settings;
    std::string name;
  };

  int CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgba, const TextureSettings& settings,
                    const std::string& name) override {
    ++creates;
    textures[next] = {width, height, rgba, settings, name};
    return next++;
  }
  bool UpdateTexture(int id, int width, int height, const std::vector<std::uint8_t>& rgba) override {
    // Counted before the lookup, so an update with an unknown id raises the count and still
    // returns false.
    ++updates;
    auto it = textures.find(id);
    if (it == textures.end()) return false;
    it->second.width = width;
    it->second.height = height;
    it->second.rgba = rgba;
    return true;
  }
  void DestroyTexture(int id) override { textures.erase(id); }
  int CreateMesh(const MeshData& mesh, const std::string&) override {
    ++meshCreates;
    meshes[next] = mesh;
    return next++;
  }
  void DestroyMesh(int id) override { meshes.erase(id); }

  std::map<int, Tex> textures;
  std::map<int, MeshData> meshes;
  int creates = 0, updates = 0, meshCreates = 0;

 private:
  int next = 1;
};

}  // namespace fw::render
