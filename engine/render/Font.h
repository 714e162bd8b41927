// A TrueType font loaded into memory (stb_truetype). Font answers metric questions in font units;
// GlyphAtlas bakes it at a pixel size for drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fw::render {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Font {
 public:
  // Null with an error line when the file is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path);
  static std::shared_ptr<Font> FromMemory(std::vector<unsigned char> ttf, std::string name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  int GlyphIndex(char32_t codepoint) const;  // 0 = the font has no glyph for it
  bool HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }
  float ScaleForPixelHeight(float pixels) const;  // font units to pixels; ascent - descent = pixels
  int Ascent() const { return ascent_; }          // font units, above the baseline
  int Descent() const { return descent_; }        // font units, negative (below the baseline)
  int LineGap() const { return lineGap_; }
  int KernAdvance(int glyphA, int glyphB) const;  // font units

  // The raw file bytes, which GlyphAtlas hands to the packer.
  const std::vector<unsigned char>& Data() const { return data_; }

 private:
  struct Impl;
  Font() = default;
  bool Init();

  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Impl> impl_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace fw::render
