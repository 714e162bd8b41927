// The engine service behind the drawable components: it keeps the enabled mesh renderers, lights,
// particle systems, trails and world texts (registered when enabled, removed when disabled), and
// after the frame's updates (step 7 of Engine::Step) advances particles by the frame's game time
// (unscaled for useUnscaledTime) and samples trails. GfxScene::Collect reads it for the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace fw {

class MeshRenderer;
class Light;
class ParticleSystem;
class TrailRenderer;
class WorldText;
class Texture;
class Model;

class GfxSystem : public EngineSystem {
 public:
  // The running engine's system, added on first use.
  static GfxSystem& Get();
  // Null when no engine runs or nothing has used the system yet.
  static GfxSystem* Of();

  void Register(MeshRenderer* c) { Add(meshes_, c); }
  void Register(Light* c) { Add(lights_, c); }
  void Register(ParticleSystem* c) { Add(particles_, c); }
  void Register(TrailRenderer* c) { Add(trails_, c); }
  void Register(WorldText* c) { Add(texts_, c); }
  void Unregister(MeshRenderer* c) { Remove(meshes_, c); }
  void Unregister(Light* c) { Remove(lights_, c); }
  void Unregister(ParticleSystem* c) { Remove(particles_, c); }
  void Unregister(TrailRenderer* c) { Remove(trails_, c); }
  void Unregister(WorldText* c) { Remove(texts_, c); }

  // In the order they were enabled.
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }
  const std::vector<WorldText*>& worldTexts() const { return texts_; }

  // Pictures and models the scene will draw later (another location's sky, the tower meshes it
  // switches to): the renderer uploads them ahead of use, one of each a frame, so the frame that
  // first draws one does not pay for it. Held weakly: one that is gone is dropped.
  void Preload(const std::shared_ptr<const Texture>& texture);
  void Preload(const std::shared_ptr<const Model>& model);
  const std::vector<std::weak_ptr<const Texture>>& preloadTextures() const { return preloadTextures_; }
  const std::vector<std::weak_ptr<const Model>>& preloadModels() const { return preloadModels_; }

  // The renderer calls this in each frame it draws; drewLastFrame() tells the next frame's updates
  // whether anything was drawn at all (never, headless), before they ask single renderers.
  void MarkFrameDrawn();
  bool drewLastFrame() const;

  void OnAfterUpdate() override;
  // After animators (100) and tweens (200), so effects move with this frame's animated positions,
  // and after every other service: the system is added on first use, possibly while the engine
  // walks its services (a trigger callback spawning an effect), and sorting last makes that an
  // append rather than a shift under the walk.
  int Order() const override { return 2500; }

 private:
  template <class T>
  static void Add(std::vector<T*>& list, T* c) {
    for (T* x : list)
      if (x == c) return;
    list.push_back(c);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* c) {
    std::erase(list, c);
  }

  std::vector<MeshRenderer*> meshes_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<TrailRenderer*> trails_;
  std::vector<WorldText*> texts_;
  std::vector<ParticleSystem*> walk_;  // reused snapshot of particles_
  std::vector<std::weak_ptr<const Texture>> preloadTextures_;
  std::vector<std::weak_ptr<const Model>> preloadModels_;
  std::int64_t drawnFrame_ = -1;
};

}  // namespace fw
