/*
 * Turns label text with bold and colour tags into plain text plus a list of styles. Parse walks
 * the bytes once, keeping a stack of colours and a count of open bolds, and notes the current
 * style for each byte it copies out. A second walk over the decoded characters picks the style
 * noted at each character's first byte, so styles line up with glyphs rather than bytes. ReadTag
 * recognises one tag at a time and asks ParseColor for the value of a colour tag.
 */
#include "engine/render/RichText.h"

#include <array>
#include <cctype>
#include <utility>

#include "engine/render/TextLayout.h"
#include "engine/render/Utf8.h"

namespace fw::render {
namespace {

// Names are stored in lower case, since ParseColor lowers its input before comparing.
struct Named {
  std::string_view name;
  unsigned rgb;
};
// The common engines' rich-text colour names.
constexpr std::array<Named, 22> kNames{{
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},      {"white", 0xffffff},
}};

// Value of one hex digit, or -1, on which ParseColor refuses the whole colour.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Tag { None, BoldOpen, BoldClose, ColorOpen, ColorClose };

// The tag starting at text[i] ('<'), its length and colour.
Tag ReadTag(std::string_view text, std::size_t i, std::size_t& length, glm::vec4& color) {
  // A stray '<' pairs with the next '>' even if that one ends a later tag. The body then matches
  // nothing, Parse copies the '<' alone, and the later tag is still found.
  const std::size_t close = text.find('>', i);
  if (close == std::string_view::npos) return Tag::None;
  const std::string_view body = text.substr(i + 1, close - i - 1);
  length = close - i + 1;
  if (body == "b") return Tag::BoldOpen;
  if (body == "/b") return Tag::BoldClose;
  if (body == "/color") return Tag::ColorClose;
  if (body.substr(0, 6) == "color=") {
    std::string_view value = body.substr(6);
    // Quotes come off only as a matching pair; the size test keeps a lone quote from counting as
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (auto c = RichText::ParseColor(value)) {
      color = *c;
      return Tag::ColorOpen;
    }
  }
  return Tag::None;
}

}  // namespace

std::optional<glm::vec4> RichText::ParseColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    const std::string_view h = value.substr(1);
    if (h.size() != 3 && h.size() != 6 && h.size() != 8) return std::nullopt;
    // Checked up front, so the conversions below never see -1.
    for (char c : h)
      if (Hex(c) < 0) return std::nullopt;
    glm::vec4 out(1.0f);
    if (h.size() == 3) {
      // One digit stands for the same digit twice, hence 17: in "#f80" the 8 becomes 8 * 17 = 136,
      // or 0x88.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(Hex(h[static_cast<std::size_t>(k)]) * 17) / 255.0f;
      return out;
    }
    // Alpha stays 1 unless there is a fourth pair: "#ff000080" gives 128 / 255, about 0.5.
    for (std::size_t k = 0; k < h.size() / 2; ++k)
      out[static_cast<int>(k)] = static_cast<float>(Hex(h[k * 2]) * 16 + Hex(h[k * 2 + 1])) / 255.0f;
    return out;
  }
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNames) {
    if (n.name == lower) {
      return glm::vec4(static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f,
                       static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f, static_cast<float>(n.rgb & 0xff) / 255.0f,
                       1.0f);
    }
  }
  return std::nullopt;
}

bool RichText::Parse(std::string_view text, const glm::vec4& baseColor, std::string& plain,
                     std::vector<RichStyle>& styles) {
  if (!MayHaveMarkup(text)) return false;
  std::string out;
  // The base colour at the bottom is never popped, so colors.back() is valid throughout.
  std::vector<glm::vec4> colors{baseColor};
  // A count, not a flag, so closing an inner bold leaves the outer one in force.
  int bold = 0;
  bool any = false;
  // Byte ranges of the plain text with the style they were written in.
  std::vector<std::pair<std::size_t, RichStyle>> marks;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      std::size_t length = 0;
      glm::vec4 color(1.0f);
      const Tag tag = ReadTag(text, i, length, color);
      bool used = true;
      switch (tag) {
        case Tag::BoldOpen: ++bold; break;
        case Tag::BoldClose:
          // A closing tag with nothing open stays in the text as written.
          used = bold > 0;
          if (used) --bold;
          break;
        // The label's own alpha still fades tagged text: 0.5 there and 0.5 in the tag give 0.25.
        // Enclosing colour tags do not multiply in.
        case Tag::ColorOpen: colors.push_back(color * glm::vec4(1, 1, 1, baseColor.a)); break;
        case Tag::ColorClose:
          used = colors.size() > 1;
          if (used) colors.pop_back();
          break;
        case Tag::None: used = false; break;
      }
      if (used) {
        any = true;
        i += length;
        continue;
      }
    }
    marks.push_back({out.size(), RichStyle{colors.back(), bold > 0}});
    out.push_back(text[i]);
    ++i;
  }
  // The outputs are written only past this point.
  if (!any) return false;
  // One style per drawn character: decode and keep the ones TextLayout keeps.
  std::u32string decoded;
  DecodeUtf8(out, decoded);
  styles.clear();
  std::size_t byte = 0, mark = 0;
  for (char32_t cp : decoded) {
    while (mark + 1 < marks.size() && marks[mark + 1].first <= byte) ++mark;
    if (TextLayout::Drawn(cp)) styles.push_back(marks.empty() ? RichStyle{baseColor, false} : marks[mark].second);
    // Moves on by the character's UTF-8 width, also for characters that get no style: 0xe9 takes 2
    // bytes.
    byte += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  }
  plain = std::move(out);
  return true;
}

}  // namespace fw::render
