// Standard-library pieces that not every toolchain the game builds with ships yet (the WebAssembly
// build's libc++ lacks <coroutine>, std::bit_cast and floating-point std::to_chars). Code includes
// this header and uses the fw:: names; where the standard library has the real thing they are it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace fw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace fw::coro
#else
#include <experimental/coroutine>
namespace fw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace fw::coro
#endif

namespace fw {

// std::bit_cast for trivially copyable types of the same size.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>) To
    BitCast(const From& from)
noexcept {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// The shortest decimal text that reads back as exactly `value`, fixed or scientific whichever is
// shorter (std::to_chars without a format); returns the end of the text, or nullptr when it does
// not fit. Built from printf where the library has no floating-point to_chars.
char* ShortestCharsPortable(char* first, char* last, float value);

inline char* ShortestChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::to_chars(first, last, value);
  return ec == std::errc() ? end : nullptr;
#else
  return ShortestCharsPortable(first, last, value);
#endif
}

}  // namespace fw
