// UTF-8 decoding for text drawing. Malformed input (stray continuation bytes, truncated or overlong
// sequences, surrogates, values past U+10FFFF) decodes to U+FFFD per bad sequence instead of failing,
// so a broken translation string still draws something visible.
#pragma once

#include <string>
#include <string_view>

namespace fw::render {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
// Decodes into `out`, replacing its contents and reusing its memory.
void DecodeUtf8(std::string_view text, std::u32string& out);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace fw::render
