/*
 * Draws cameras into framebuffers that stand in for their render textures, and copies pixels back
 * to CPU textures on request. TargetFor creates or reuses the GPU objects for a render texture,
 * DrawCameras fills them, and the extractor's redirect makes materials show the result. DrawAll
 * does this for each frame and drops targets whose render texture has died; Render does it for one
 * texture and then reads it back. The renderer and extractor must outlive this object, and its GL
 * calls need the context current.
 */
#include "engine/render/GlRenderTargets.h"

#include <algorithm>

#include "engine/render/Gl.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/gfx/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneExtractor.h"
#include "engine/render/Window.h"

namespace fw::render {
namespace {

// A null `only` selects the active cameras of every render texture. The stable sort keeps cameras
// of equal depth in the order allCameras gives.
std::vector<const fw::Camera*> TargetCameras(const RenderTexture* only) {
  std::vector<const fw::Camera*> out;
  for (const fw::Camera* c : fw::Camera::allCameras()) {
    if (!c->isActiveAndEnabled() || !c->targetTexture) continue;
    if (only && c->targetTexture.get() != only) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const fw::Camera* a, const fw::Camera* b) { return a->depth < b->depth; });
  return out;
}

// Rows bottom first (GL) into a texture's buffer (top first).
void ReadInto(Texture& out, int width, int height) {
  std::vector<std::uint8_t> gl(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // Rows must follow each other without padding, as the row arithmetic below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
  std::vector<std::uint8_t>& dst = out.mutableRgba();
  const auto row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 comes from GL row 2 and row 2 from GL row 0. The output buffer
    // must already have this width and height.
    std::copy_n(gl.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                dst.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  }
  out.Apply();
}

}  // namespace

GlRenderTargets::GlRenderTargets(Renderer& renderer, SceneExtractor& extractor, Window& window)
    : renderer_(renderer), extractor_(extractor), window_(window) {
  RenderTargets::Install(this);
}

GlRenderTargets::~GlRenderTargets() {
  // Uninstalled first, so the backend is no longer registered while its targets are being freed.
  RenderTargets::Install(nullptr);
  for (auto& [key, t] : targets_) Free(t);
}

// Also takes a half-built target, since each handle is checked. The redirect goes first, so
// materials stop using the texture id before it is destroyed. The reset at the end makes a second
// call harmless.
void GlRenderTargets::Free(Target& t) {
  if (t.color) extractor_.RedirectTexture(t.color, 0);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  if (t.texture) renderer_.DestroyTexture(t.texture);
  t = Target{};
}

GlRenderTargets::Target* GlRenderTargets::TargetFor(const std::shared_ptr<RenderTexture>& rt) {
  const Texture* color = rt->texture().get();
  auto it = targets_.find(rt.get());
  if (it != targets_.end()) {
    Target& t = it->second;
    // The map is keyed by address, and a new render texture can land where a dead one was; the
    // weak pointer tells them apart. The other checks catch a replaced or resized colour texture.
    if (t.source.lock() == rt && t.color == color && t.width == color->width() && t.height == color->height())
      return &t;
    Free(t);
    targets_.erase(it);
  }
  Target t;
  t.source = rt;
  t.color = color;
  t.width = color->width();
  t.height = color->height();
  TextureSettings settings;
  // Only level 0 is attached to the framebuffer, so smaller levels would not follow what is drawn.
  settings.mipmaps = false;
  settings.repeat = false;
  t.texture = renderer_.CreateTexture(t.width, t.height, color->rgba(), settings, rt->name);
  const GLuint gl = renderer_.GlTexture(t.texture);
  if (gl == 0) {
    Log::Error("Render texture '" + rt->name + "': no GPU texture");
    return nullptr;
  }
  // Remembered because a target can be built while another framebuffer is bound for drawing.
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl, 0);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Render texture '" + rt->name + "': framebuffer incomplete (" + std::to_string(status) + ")");
    // Not in the map yet, so nothing else would release these objects.
    Free(t);
    return nullptr;
  }
  // Redirected only once the framebuffer is complete; until then materials keep their usual
  // texture.
  extractor_.RedirectTexture(color, t.texture);
  // Pointers to unordered_map elements survive rehashing, so the result holds until this entry is
  // erased.
  return &targets_.emplace(rt.get(), t).first->second;
}

void GlRenderTargets::DrawCameras(const RenderTexture& rt, Target& t) {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  for (const fw::Camera* c : TargetCameras(&rt)) {
    // frame_ is refilled for each camera, so it must be drawn before the next extraction.
    extractor_.ExtractView(*c, frame_);
    // The renderer clears and fills the whole target: a camera's rect inside a texture is drawn
    // by the CPU compositor only.
    renderer_.Draw(frame_, {t.width, t.height});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void GlRenderTargets::DrawAll() {
  for (const fw::Camera* c : TargetCameras(nullptr)) {
    const std::shared_ptr<RenderTexture>& rt = c->targetTexture.shared();
    if (Target* t = TargetFor(rt)) DrawCameras(*rt, *t);
  }
  // Targets whose render texture is gone.
  for (auto it = targets_.begin(); it != targets_.end();) {
    // The weak pointer does not keep the render texture alive, so its GPU objects are released
    // here, at the next DrawAll.
    if (it->second.source.expired()) {
      Free(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

bool GlRenderTargets::Render(RenderTexture& target) {
  std::shared_ptr<RenderTexture> owner;
  // TargetFor needs shared ownership, which is taken from a camera drawing into the target. With
  // no active camera there is nothing to draw and the read fails.
  for (const fw::Camera* c : TargetCameras(&target)) owner = c->targetTexture.shared();
  if (!owner) return false;
  Target* t = TargetFor(owner);
  if (!t) return false;
  DrawCameras(target, *t);
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  // DrawCameras has put the earlier binding back, so the target must be bound again for reading.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
  ReadInto(*target.texture(), t->width, t->height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

bool GlRenderTargets::ReadScreen(Texture& out) {
  const glm::ivec2 size = window_.DrawableSize();
  if (size.x <= 0 || size.y <= 0) return false;
  // The buffer is rebuilt only when the size differs, so repeated reads of an unchanged window
  // reuse it.
  if ((out.width() != size.x || out.height() != size.y) && !out.Reinitialize(size.x, size.y)) return false;
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The read buffer is state of the bound framebuffer, so the window's framebuffer 0 has to be
  // bound first.
  glReadBuffer(GL_BACK);
  ReadInto(out, size.x, size.y);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  // The window has no alpha worth keeping.
  std::vector<std::uint8_t>& px = out.mutableRgba();
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return true;
}

}  // namespace fw::render
