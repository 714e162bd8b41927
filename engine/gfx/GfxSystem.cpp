/*
 * Steps the registered particle systems and then samples the trails once a frame, and keeps two
 * side records for the renderer: weak lists of assets to upload early and the number of the last
 * drawn frame.
 */
#include "engine/gfx/GfxSystem.h"

#include "engine/core/Time.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/TrailRenderer.h"

namespace fw {

GfxSystem& GfxSystem::Get() { return Engine::Get().GetOrAddSystem<GfxSystem>(); }

GfxSystem* GfxSystem::Of() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->GetSystem<GfxSystem>() : nullptr;
}

namespace {

template <class T>
void AddWeak(std::vector<std::weak_ptr<const T>>& list, const std::shared_ptr<const T>& asset) {
  if (!asset) return;
  // Expired entries go first, so the list does not fill up with dead assets; one already listed is
  // not added twice.
  std::erase_if(list, [](const std::weak_ptr<const T>& w) { return w.expired(); });
  for (const auto& w : list)
    if (w.lock() == asset) return;
  list.push_back(asset);
}

}  // namespace

void GfxSystem::Preload(const std::shared_ptr<const Texture>& texture) { AddWeak(preloadTextures_, texture); }
void GfxSystem::Preload(const std::shared_ptr<const Model>& model) { AddWeak(preloadModels_, model); }

void GfxSystem::MarkFrameDrawn() { drawnFrame_ = Time::frameCount(); }

// Drawn in frame 9, this holds in frames 9 and 10 and fails from 11; -1 means never drawn.
bool GfxSystem::drewLastFrame() const { return drawnFrame_ >= 0 && drawnFrame_ + 1 >= Time::frameCount(); }

void GfxSystem::OnAfterUpdate() {
  const double scaled = Time::deltaTime();
  const double unscaled = Time::unscaledDeltaTime();
  // A snapshot: an autodestructing trail only queues its destroy, but keep the walk safe anyway.
  walk_.assign(particles_.begin(), particles_.end());
  for (ParticleSystem* ps : walk_) ps->Step(ps->useUnscaledTime ? unscaled : scaled);
  const double now = Time::timeAsDouble();
  for (std::size_t i = 0; i < trails_.size(); ++i) trails_[i]->Sample(now);
}

}  // namespace fw
