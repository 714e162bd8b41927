// An integer field of designer data that must not be negative (crystal amounts and prices, prize
// chances): a negative value in a data file is a content error naming the file and the field,
// rather than a price that pays the player or a reward that takes crystals away.
#pragma once

#include <string>

#include "engine/reflect/FieldCodec.h"

namespace fw::game {

struct NonNegativeInt {
  int value = 0;
  constexpr NonNegativeInt() = default;
  constexpr NonNegativeInt(int v) : value(v) {}  // NOLINT: reads as the int it holds
  constexpr operator int() const { return value; }
};

}  // namespace fw::game

namespace fw {

template <>
struct FieldCodec<game::NonNegativeInt> {
  static void Load(game::NonNegativeInt& v, const Json& j, LoadContext& ctx) {
    int x = 0;
    FieldCodec<int>::Load(x, j, ctx);
    if (x < 0) ctx.Fail("expected 0 or more, got " + std::to_string(x));
    v.value = x;
  }
  static Json Dump(game::NonNegativeInt v) { return v.value; }
  static void Copy(game::NonNegativeInt s, game::NonNegativeInt& d, CloneContext&) { d = s; }
};

}  // namespace fw
