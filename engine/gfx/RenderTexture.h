// A picture that cameras draw into (Camera::targetTexture), and the render target that reads of the
// screen take their pixels from while it is active.
//
// The colour buffer is an ordinary Texture (`texture()`), so a material can show what the camera
// draws: windowed, the renderer draws into a framebuffer and shows that framebuffer's colour in
// place of the texture; headless, the CPU compositor draws into the texture itself when a reader
// asks for it (RenderTargets::ReadPixels), so nothing is drawn in frames where nobody looks.
//
// Assets: data/rendertextures/<name>.json  {"width": 1024, "height": 1024}
#pragma once

#include <memory>
#include <string>

#include "engine/gfx/Texture.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class RenderTexture {
 public:
  RenderTexture() = default;
  RenderTexture(int width, int height);

  std::string name;
  int width = 256;
  int height = 256;

  // The colour buffer, made at the current size on first use (and again when the size changed).
  const std::shared_ptr<Texture>& texture();

  // What reads of "the screen" read instead, as the common engines' RenderTexture.active; null is
  // the screen. Cleared when the engine is torn down.
  static RenderTexture* active();
  static void SetActive(RenderTexture* target);

  static void RegisterLoader();
  static void DescribeRecord(TypeBuilder<RenderTexture>& t);

 private:
  std::shared_ptr<Texture> color_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace fw
