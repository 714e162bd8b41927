/*
 * Joins table entries into names, redraws those that read badly and can respell a finished name in
 * Cyrillic. NextName takes an opening, any middles and an ending through Pick, then asks Readable
 * for a verdict. ToCyrillic is a separate step that the caller applies to the result. Apart from
 * the syllable limits the generator holds no state, so the random source alone makes one name
 * differ from the next.
 */
#include "game/demos/NameGenerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/Random.h"

namespace fw::game {
namespace {

// Each table's size must match its list: a larger size would add empty entries, and NextName reads
// the last letter of the opening and the first of the ending.
constexpr std::array<std::string_view, 24> kOpenings{"ael",  "bra", "cor", "dra", "el",  "fen", "gal", "hal",
                                                     "ith",  "jor", "kae", "lor", "mal", "nor", "ory", "per",
                                                     "quel", "ryn", "syl", "tor", "ul",  "vor", "wyn", "zan"};
constexpr std::array<std::string_view, 20> kMiddles{"a",  "an", "ar", "e",  "en", "eth", "i",  "il", "in", "o",
                                                    "or", "os", "u",  "ul", "ya", "ri",  "da", "ve", "mi", "tha"};
constexpr std::array<std::string_view, 22> kEndings{"dor",  "dil", "wen", "gorn", "ion",  "ith", "mar", "mir",
                                                    "nar",  "ne",  "ra",  "ric",  "riel", "ros", "sha", "th",
                                                    "thas", "van", "wyn", "ya",   "zar",  "las"};

template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& table) {
  // The upper bound is exclusive, so the index stays below N.
  return table[static_cast<std::size_t>(Random::Range(0, static_cast<int>(N)))];
}

// Counts y as a vowel, so "syl" and "wyn" do not read as three consonants.
bool Vowel(char c) {
  return std::string_view("aeiouy").find(static_cast<char>(std::tolower(c))) != std::string_view::npos;
}

}  // namespace

FW_REGISTER_COMPONENT(NameGenerator)
FW_REGISTER_COMPONENT(NickNames)

void NameGenerator::Describe(TypeBuilder<NameGenerator>& t) {
  t.Field("minSyllables", &NameGenerator::minSyllables).Field("maxSyllables", &NameGenerator::maxSyllables);
}

bool NameGenerator::Readable(const std::string& name) {
  if (name.size() < 3) return false;
  // Slides a window of three letters over the name. "Kaeya" fails at a, e, y; "Quelth" passes
  // although l, t, h are all consonants, because "th" is excused as one sound.
  for (std::size_t i = 2; i < name.size(); ++i) {
    const char a = static_cast<char>(std::tolower(name[i - 2])), b = static_cast<char>(std::tolower(name[i - 1])),
               c = name[i];
    if (a == b && b == c) return false;
    // Three consonants or three vowels in a row read badly.
    if (Vowel(a) == Vowel(b) && Vowel(b) == Vowel(c) && !(a == 't' && b == 'h') && !(b == 't' && c == 'h'))
      return false;
  }
  return true;
}

std::string NameGenerator::NextName() {
  // An opening and an ending are both fixed parts, so the minimum is at least 2, and a maximum
  // below the minimum is raised to it.
  const int lo = std::max(2, minSyllables), hi = std::max(lo, maxSyllables);
  for (int attempt = 0;; ++attempt) {
    const int syllables = Random::Range(lo, hi + 1);
    std::string name(Pick(kOpenings));
    // Starts at 2 because the opening and ending already count: two syllables add no middle, three
    // add one.
    for (int i = 2; i < syllables; ++i) name += Pick(kMiddles);
    // Example: "corda" with "ion" becomes "cordaon". The size test keeps the two-letter "ya"
    // whole.
    std::string_view ending = Pick(kEndings);
    // Where two vowels would meet, the ending drops its first letter.
    if (Vowel(name.back()) && Vowel(ending.front()) && ending.size() > 2) ending.remove_prefix(1);
    name += ending;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // The tables are chosen so most draws pass; a rare unreadable one is drawn again.
    if (Readable(name) || attempt >= 20) return name;
  }
}

std::string NameGenerator::ToCyrillic(const std::string& name) {
  struct Sound {
    std::string_view latin, cyrillic;
  };
  // Longest spellings first, so "th" is read before "t".
  static constexpr std::array<Sound, 29> kSounds{{
      {"th", "т"}, {"ae", "э"}, {"qu", "кв"}, {"sh", "ш"}, {"ya", "я"}, {"a", "а"}, {"b", "б"},  {"c", "к"},
      {"d", "д"},  {"e", "е"},  {"f", "ф"},   {"g", "г"},  {"h", "х"},  {"i", "и"}, {"j", "дж"}, {"k", "к"},
      {"l", "л"},  {"m", "м"},  {"n", "н"},   {"o", "о"},  {"p", "п"},  {"r", "р"}, {"s", "с"},  {"t", "т"},
      {"u", "у"},  {"v", "в"},  {"w", "в"},   {"y", "и"},  {"z", "з"},
  }};
  std::string lower;
  // The table holds lowercase spellings, so the capital first letter would otherwise find no
  // match.
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  std::string out;
  for (std::size_t i = 0; i < lower.size();) {
    bool matched = false;
    // Example: "quelth" is read as qu, e, l, th and gives "квелт", capitalised below to "Квелт".
    for (const Sound& s : kSounds) {
      if (lower.compare(i, s.latin.size(), s.latin) == 0) {
        out += s.cyrillic;
        i += s.latin.size();
        matched = true;
        break;
      }
    }
    // A letter outside the table, such as x, is copied unchanged, which also moves the loop on.
    if (!matched) out.push_back(lower[i++]);
  }
  // Capital first letter: in UTF-8, а..п (D0 B0..BF) become А..П (D0 90..9F), р..я (D1 80..8F) Р..Я (D0 A0..AF).
  if (out.size() >= 2) {
    // Both bytes are read before any change, so the first case cannot set off the second. Example:
    // к, D0 BA, becomes D0 9A, and т, D1 82, becomes D0 A2.
    const auto b0 = static_cast<unsigned char>(out[0]), b1 = static_cast<unsigned char>(out[1]);
    if (b0 == 0xD0 && b1 >= 0xB0 && b1 <= 0xBF) out[1] = static_cast<char>(b1 - 0x20);
    if (b0 == 0xD1 && b1 >= 0x80 && b1 <= 0x8F) {
      out[0] = static_cast<char>(0xD0);
      out[1] = static_cast<char>(b1 + 0x20);
    }
  }
  return out;
}

}  // namespace fw::game
