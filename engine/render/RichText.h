// The markup UI labels may carry: <b>…</b> draws bold, <color=NAME>…</color> or <color=#RRGGBB[AA]>
// draws in that colour (the common engines' names: orange, purple, red…). Tags nest. Anything that
// is not one of these tags, or a tag that is never closed properly, is ordinary text.
// Parse strips the tags and gives one style per drawn character of the stripped text (the
// characters TextLayout places: see TextLayout::Drawn), so glyphs find their style by index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace fw::render {

struct RichStyle {
  glm::vec4 color{1.0f};
  bool bold = false;
};

class RichText {
 public:
  // Quick test: could the text hold a tag at all?
  static bool MayHaveMarkup(std::string_view text) { return text.find('<') != std::string_view::npos; }
  // False (outputs untouched) when the text has no recognised tag.
  static bool Parse(std::string_view text, const glm::vec4& baseColor, std::string& plain,
                    std::vector<RichStyle>& styles);
  // "#rgb", "#rrggbb", "#rrggbbaa" or a colour name.
  static std::optional<glm::vec4> ParseColor(std::string_view value);
};

}  // namespace fw::render
