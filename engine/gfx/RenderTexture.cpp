/*
 * Pairs a requested size with a colour texture that is built on demand, and keeps one process-wide
 * pointer to the active target. Loading from JSON fills the record but creates no texture; the
 * first texture() call does that.
 */
#include "engine/gfx/RenderTexture.h"

#include "engine/gfx/AssetFile.h"
#include "engine/gfx/Png.h"

namespace fw {
namespace {
// Does not own its target, so the pointer must be changed before that target is destroyed.
RenderTexture* gActive = nullptr;
[[maybe_unused]] const bool kLoaderRegistered = (RenderTexture::RegisterLoader(), true);
}  // namespace

RenderTexture::RenderTexture(int w, int h) : width(w), height(h) {}

const std::shared_ptr<Texture>& RenderTexture::texture() {
  const int w = std::clamp(width, 1, Png::kMaxSide), h = std::clamp(height, 1, Png::kMaxSide);
  // Comparing the clamped size avoids a rebuild on each call when width or height is out of range.
  // A real change makes a new Texture, and holders of the old one keep the old picture.
  if (!color_ || color_->width() != w || color_->height() != h) {
    color_ = std::make_shared<Texture>(w, h);
    color_->name = name;
    color_->wrapMode = Texture::WrapMode::Clamp;
  }
  return color_;
}

RenderTexture* RenderTexture::active() { return gActive; }
void RenderTexture::SetActive(RenderTexture* target) { gActive = target; }

void RenderTexture::DescribeRecord(TypeBuilder<RenderTexture>& t) {
  t.Field("name", &RenderTexture::name).Field("width", &RenderTexture::width).Field("height", &RenderTexture::height);
}

void RenderTexture::RegisterLoader() {
  Resources::RegisterLoader<RenderTexture>({".json"}, [](const std::filesystem::path& file, std::string* error) {
    auto rt = std::make_shared<RenderTexture>();
    if (!AssetFile::LoadRecord(file, *rt, error)) return std::shared_ptr<RenderTexture>();
    if (rt->width < 1 || rt->height < 1 || rt->width > Png::kMaxSide || rt->height > Png::kMaxSide) {
      if (error)
        *error = file.string() + ": a render texture is 1 to " + std::to_string(Png::kMaxSide) + " pixels a side";
      return std::shared_ptr<RenderTexture>();
    }
    if (rt->name.empty()) rt->name = file.stem().string();
    return rt;
  });
}

}  // namespace fw
