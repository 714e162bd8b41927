/*
 * Keeps a TrueType file in memory and answers metric questions about it through stb_truetype. Load
 * reads the file and hands the bytes to FromMemory, which returns a font only after Init succeeds,
 * so the metric methods use impl_ unchecked. stb's info points into data_, so those bytes must not
 * change or move while the font lives.
 */
#include "engine/render/Font.h"

#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace fw::render {

// The stb implementation comes compiled in libstb, so only the declarations are included here.
struct Font::Impl {
  stbtt_fontinfo info{};
};

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Font: cannot open " + path);
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromMemory(std::move(bytes), path);
}

std::shared_ptr<Font> Font::FromMemory(std::vector<unsigned char> ttf, std::string name) {
  std::shared_ptr<Font> font(new Font());
  font->name_ = std::move(name);
  // The bytes must be in their final place before Init lets stb point into them.
  font->data_ = std::move(ttf);
  if (!font->Init()) {
    Log::Error("Font: " + font->name_ + " is not a TrueType font");
    return nullptr;
  }
  return font;
}

bool Font::Init() {
  impl_ = std::make_unique<Impl>();
  // stb trusts the offset table, so reject files too short to hold one before handing them over.
  if (data_.size() < 12) return false;
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  // stb answers -1 when it does not recognise the data.
  if (offset < 0 || static_cast<std::size_t>(offset) >= data_.size()) return false;
  if (!stbtt_InitFont(&impl_->info, data_.data(), offset)) return false;
  stbtt_GetFontVMetrics(&impl_->info, &ascent_, &descent_, &lineGap_);
  // ScaleForPixelHeight divides by ascent minus descent, so that difference must be above zero.
  return ascent_ > descent_;
}

int Font::GlyphIndex(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

float Font::ScaleForPixelHeight(float pixels) const {
  return stbtt_ScaleForPixelHeight(&impl_->info, pixels);
}

int Font::KernAdvance(int glyphA, int glyphB) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, glyphA, glyphB);
}

}  // namespace fw::render
