// Paints the rewards' art into PNG files under the data folder: the five location panoramas, the
// ground, tower and crack atlases, the mobs' cloth, the player figure's skins and their shop icons,
// the flag skins, and the chest, key, coin, lock, glow and video pictures. Every picture is painted
// pixel by pixel from noise and distance fields, so the art is reproducible and lives as code.
//
//   fw-rewards-art [DATA_DIR]     (default: the source tree's data/)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Texture.h"

namespace {

using fw::Color;
using fw::Texture;
using fw::Vec2;
using fw::Vec3;

constexpr float kPi = 3.14159265358979f;

// ---- Small maths.

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Passing e0 above e1 turns the ramp round, and many painters rely on that: Smooth(0.9, 0.2, d) is
// 0 at d = 0.9 and rises to 1 at d = 0.2. Equal edges divide by zero.
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Color Mix(const Color& a, const Color& b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// Takes 0xRRGGBB; the opacity is a separate argument because the packed number has no room for it.
Color Hex(std::uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, a};
}
// Each channel is clamped after the multiplication, so brightening with k above 1 saturates at
// full colour. Alpha is left as it was.
Color Scale(const Color& c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }
// Blends onto an opaque picture: the top colour's alpha only weakens the coverage, so an opaque
// `under` stays opaque. Pictures that start out transparent need Layer instead.
Color Over(const Color& under, const Color& top, float coverage) { return Mix(under, Color{top.r, top.g, top.b, 1}, Clamp01(coverage * top.a)); }

// The unsigned arithmetic wraps by definition and negative coordinates convert cleanly, so the
// same cell and seed give the same bits on each run. The rotations between the steps keep (x, y)
// and (y, x) from falling together.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}
// Keeps 24 bits because a float holds integers of that size exactly. Both ends of 0..1 can occur.
// The painters pass different z values to draw several independent numbers for one cell.
float Rand(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
  return static_cast<float>(Hash(x, y, z, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Value noise in 3D, 0..1.
float Noise(Vec3 p, std::uint32_t seed) {
  // Flooring before the integer cast matters below zero: -0.5 belongs to cell -1, while a bare
  // cast would put it in cell 0 and fold the pattern at the axis.
  const Vec3 f = glm::floor(p);
  const Vec3 t = p - f;
  // The fade curve has zero slope at both ends, so the lattice cells join without visible creases.
  const Vec3 s = t * t * (Vec3(3) - 2.0f * t);
  const auto ix = static_cast<std::int32_t>(f.x), iy = static_cast<std::int32_t>(f.y), iz = static_cast<std::int32_t>(f.z);
  float c[2][2][2];
  // Neighbouring cells hash the same corner coordinates and so share corner values, which is what
  // makes the noise continuous.
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) c[dz][dy][dx] = Rand(ix + dx, iy + dy, iz + dz, seed);
  const float x00 = Mix(c[0][0][0], c[0][0][1], s.x), x10 = Mix(c[0][1][0], c[0][1][1], s.x);
  const float x01 = Mix(c[1][0][0], c[1][0][1], s.x), x11 = Mix(c[1][1][0], c[1][1][1], s.x);
  return Mix(Mix(x00, x10, s.y), Mix(x01, x11, s.y), s.z);
}
// Adds octaves of halving strength and divides by their total weight, so the result stays within
// 0..1 for whatever octave count: five octaves weigh 0.96875 together. Zero octaves would divide
// zero by zero.
float Fbm(Vec3 p, std::uint32_t seed, int octaves = 5) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise(p, seed + static_cast<std::uint32_t>(i) * 17u);
    norm += amp;
    amp *= 0.5f;
    // A factor slightly off 2 keeps the lattice points of successive octaves from lining up, apart
    // from those at the origin.
    p *= 2.03f;
  }
  return sum / norm;
}
// Cuts a fixed slice out of the 3D noise. The depth lies between two lattice planes, so the first
// octave blends values from both.
float Fbm2(Vec2 p, std::uint32_t seed, int octaves = 5) { return Fbm(Vec3(p, 0.37f), seed, octaves); }

// Distance to the nearest cell edge of a jittered grid (Voronoi), for cracks and cobbles.
float CellEdge(Vec2 p, std::uint32_t seed) {
  // Each cell holds one random point, and the search covers the cell of p and its eight
  // neighbours, tracking the two smallest distances.
  const Vec2 base = glm::floor(p);
  float d1 = 9, d2 = 9;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      const Vec2 cell = base + Vec2(static_cast<float>(x), static_cast<float>(y));
      const auto cx = static_cast<std::int32_t>(cell.x), cy = static_cast<std::int32_t>(cell.y);
      const Vec2 point = cell + Vec2(Rand(cx, cy, 1, seed), Rand(cx, cy, 2, seed));
      const float d = glm::length(p - point);
      // A new nearest point pushes the former nearest down to second place; dropping that step
      // would lose the true runner-up.
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
  }
  // Zero where two points are equally near, which is the border between their cells, and growing
  // inwards: distances of 0.3 and 0.5 give 0.2. It is a difference of distances, so line widths
  // drawn from it vary a little with the spacing of the points.
  return d2 - d1;
}

// Signed distances (negative inside).
float SdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the full half extent including the rounded corners: the box is shrunk by `round` and
// grown again at the end. Half 0.46 around 0.5 therefore reaches from 0.04 to 0.96 with or without
// rounding, as long as `round` is no larger than the smaller half extent.
float SdBox(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(round);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
// Clamping the projection to the segment gives round caps of radius r at both ends. The end points
// must differ, or the division is by zero.
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
// Measures along the ray from the centre to an edge whose radius swings between r at the tips and
// r * inner in the notches: r = 0.32 gives notches at 0.144. The angle is taken from the y axis,
// so one tip points straight up.
float SdStar(Vec2 p, Vec2 c, float r, int points = 5, float inner = 0.45f) {
  const Vec2 d = p - c;
  const float a = std::atan2(d.x, d.y);
  const float seg = 2 * kPi / static_cast<float>(points);
  // atan2 may return a negative angle and fmod keeps the sign, so a hundred whole segments are
  // added first to make the remainder positive without moving the pattern.
  const float t = std::fabs(std::fmod(a + 100 * seg, seg) - seg / 2) / (seg / 2);  // 0 at a tip, 1 between
  const float edge = Mix(r, r * inner, Smooth(0, 1, 1 - t));
  return glm::length(d) - edge;
}
// Coverage of a shape from its signed distance, anti-aliased over `aa` units.
float Fill(float sd, float aa) { return Clamp01(0.5f - sd / aa); }

// ---- Images.

using Painter = std::function<Color(float u, float v)>;

// Samples at pixel centres, so u and v never reach 0 or 1 exactly; at width 1024 u runs from
// 0.5/1024 to 1023.5/1024. Row 0 gets the smallest v, which the painters treat as the bottom of
// the picture.
Texture Paint(int w, int h, const Painter& paint) {
  Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.SetPixel(x, y, paint((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h)));
  return t;
}

// A failed write is reported and returned as false, so the caller can go on with the remaining
// pictures. Failing to create the folder throws instead, since this overload of create_directories
// takes no error code.
bool Save(const Texture& t, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::string error;
  if (!t.SaveToFile(file, &error)) {
    std::cerr << "fw-rewards-art: " << file.string() << ": " << error << "\n";
    return false;
  }
  std::cout << "wrote " << file.string() << " (" << t.width() << "x" << t.height() << ")\n";
  return true;
}

// ---- Location panoramas: u around the horizon, v from straight down to straight up.

struct SkyLook {
  // Skies fills this struct by position, so moving or inserting a field shifts the values behind
  // it, and the run of five bools would still compile.
  Color zenith, horizon, below;
  Color cloud, cloudShade;
  float cloudCover;  // 0 none .. 1 overcast
  // Need not have unit length; PaintSky normalises it. Positive z is the middle of the picture and
  // positive y is up.
  Vec3 sunDir;
  Color sun;
  // The disc's angular radius in radians: 0.045 is about 2.6 degrees. The soft rim reaches a
  // quarter further out.
  float sunSize;
  Color hills, hillsFar;
  float hillHeight;  // degrees
  // Scales the noise that shapes the skyline, so larger values give more and narrower hills.
  float hillRough;
  bool stars, snow, treeLine, mesas, glowHorizon;
  // Each use adds its own offset (11, 23, 31 and so on), so clouds, hills and land texture do not
  // share one pattern.
  std::uint32_t seed;
};

// Builds the pixel from back to front: sky gradient, sun, stars, clouds, far land, near land,
// ground tint, falling snow. The order decides what hides what; clouds drawn before the stars, for
// instance, would have stars shining through them.
Color PaintSky(const SkyLook& L, float u, float v) {
  // u = 0.5 looks along positive z. The left and right edges are the same direction, so whatever
  // is computed from `dir` closes without a seam when the picture is wrapped round.
  const float az = (u - 0.5f) * 2 * kPi;
  const float el = (v - 0.5f) * kPi;
  const Vec3 dir(std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el));
  // Clamped because pow with a fractional exponent yields NaN for a negative base; below the
  // horizon the gradient stays at the horizon colour.
  const float up = std::max(dir.y, 0.0f);
  // The exponent under 1 makes the zenith colour arrive early: 30 degrees up `up` is 0.5 and the
  // mix is already about 68 percent zenith.
  Color c = Mix(L.horizon, L.zenith, std::pow(up, 0.55f));
  // Falls off steeply with height: 70 percent at the horizon and about 7 percent at up = 0.25.
  if (L.glowHorizon) c = Mix(c, Hex(0xff5a2a), std::pow(1 - up, 8.0f) * 0.7f);
  // Sun or moon with its halo.
  const float toSun = glm::dot(dir, glm::normalize(L.sunDir));
  // The clamp matters on the side facing away from the sun: an even power of a negative cosine is
  // positive and would paint a second halo there. Ten degrees from the centre the halo still has
  // about 22 percent strength.
  c = Mix(c, L.sun, std::pow(Clamp01(toSun), 60.0f) * 0.55f);
  // Compares cosines, which spares an acos per pixel. The cosine shrinks as the angle grows, so
  // the wider angle is the lower edge of the ramp.
  c = Over(c, L.sun, Smooth(std::cos(L.sunSize * 1.25f), std::cos(L.sunSize), toSun));
  if (L.stars && up > 0.05f) {
    // About 1.5 percent of these cells hold a star. A cell is a little over one pixel wide in a
    // 1024 pixel picture, so a star comes out as roughly one pixel.
    const Vec2 g(u * 900, v * 450);
    const auto gx = static_cast<std::int32_t>(g.x), gy = static_cast<std::int32_t>(g.y);
    const float r = Rand(gx, gy, 3, L.seed);
    if (r > 0.985f) {
      const Vec2 centre(static_cast<float>(gx) + Rand(gx, gy, 4, L.seed), static_cast<float>(gy) + Rand(gx, gy, 5, L.seed));
      const float d = glm::length(g - centre);
      // The excess over the threshold doubles as brightness: r = 0.991 gives 0.4. The last factor
      // fades stars out towards the horizon.
      c = Over(c, Hex(0xfff6e0), Smooth(0.9f, 0.2f, d) * (r - 0.985f) / 0.015f * Smooth(0.05f, 0.3f, up));
    }
  }
  // Clouds: noise on the view direction, flattened towards the horizon.
  if (L.cloudCover > 0 && dir.y > -0.02f) {
    // Noise on the 3D direction rather than on u and v avoids both a seam at the picture's edges
    // and pinching at the zenith.
    const Vec3 p = Vec3(dir.x, dir.y * 2.6f, dir.z) * 3.2f;
    const float n = Fbm(p, L.seed + 11, 6);
    // The cover sets the threshold: 0.45 starts a cloud where the noise passes 0.55 and makes it
    // solid at 0.77. The second ramp dissolves clouds at the horizon instead of cutting them off.
    const float cover = Smooth(1 - L.cloudCover, 1 - L.cloudCover + 0.22f, n) * Smooth(-0.02f, 0.12f, dir.y);
    const float shade = Fbm(p * 1.7f + Vec3(0.3f), L.seed + 23, 4);
    c = Over(c, Mix(L.cloudShade, L.cloud, Smooth(0.3f, 0.7f, shade)), cover);
  }
  // Distant land on the horizon: hills, mesas, peaks or a tree line.
  const float ang = az;
  // Walks a circle through the noise field, so the skyline ends at the height where it began and
  // the panorama has no step at its edges.
  const Vec3 ring(std::cos(ang) * 2, std::sin(ang) * 2, 0.5f);
  // Skyline heights are in degrees of elevation, to be compared with elDeg below. The far range
  // stays within 60 percent of hillHeight.
  float far = L.hillHeight * 0.6f * Fbm(ring * L.hillRough * 0.7f, L.seed + 31, 4);
  float near = L.hillHeight * Fbm(ring * L.hillRough, L.seed + 37, 5);
  // Replaces the rolling hills: the narrow ramp from 0.45 to 0.5 turns noise into steep sides and
  // level tops. With hillHeight 7.5 a full plateau lies between 5.25 and 7.5 degrees.
  if (L.mesas) near = L.hillHeight * Smooth(0.45f, 0.5f, Fbm(ring * 1.3f, L.seed + 41, 3)) * (0.7f + 0.3f * Fbm(ring * 4.0f, L.seed + 43, 2));
  // The sine has 360 humps round the horizon, one per degree, each at most 1.6 degrees high, which
  // serves as treetops on the ridge.
  if (L.treeLine) near += 1.6f * std::fabs(std::sin(az * 180)) * Fbm(ring * 9.0f, L.seed + 47, 2);
  const float elDeg = el * 180 / kPi;
  // The test skips pixels the land cannot reach; the ramp inside it softens the skyline. The far
  // range must come before the near one, which covers its foot.
  if (elDeg < far + 0.5f) {
    Color land = L.hillsFar;
    // The snow line follows the local height: a far peak of 8 degrees starts to whiten at 4.4 and
    // is white from 6, so low ridges carry snow as well.
    if (L.snow) land = Mix(land, Hex(0xf4f8ff), Smooth(far * 0.55f, far * 0.75f, elDeg));
    c = Over(c, land, Smooth(far + 0.5f, far - 0.2f, elDeg));
  }
  if (elDeg < near + 0.3f) {
    Color land = Scale(L.hills, 0.85f + 0.3f * Fbm(Vec3(u * 60, v * 200, 1), L.seed + 53, 3));
    if (L.snow) land = Mix(land, Hex(0xe8eef8), Smooth(near * 0.4f, near * 0.7f, elDeg));
    c = Over(c, land, Smooth(near + 0.3f, near - 0.2f, elDeg));
  }
  // Drawn over the land, which otherwise fills everything down to the bottom. The tint is complete
  // at dir.y = -0.2, about 11.5 degrees below the horizon.
  if (dir.y < -0.01f) c = Mix(c, L.below, Smooth(-0.01f, -0.2f, dir.y));
  // Comes last so that the flakes fall in front of the hills. About 3 percent of the cells hold
  // one, and the 0.8 alpha of the flake colour lets a little background through.
  if (L.snow && dir.y > 0) {
    const Vec2 g(u * 700, v * 350);
    const auto gx = static_cast<std::int32_t>(g.x), gy = static_cast<std::int32_t>(g.y);
    if (Rand(gx, gy, 6, L.seed) > 0.97f) {
      const Vec2 centre(static_cast<float>(gx) + 0.5f, static_cast<float>(gy) + 0.5f);
      c = Over(c, Hex(0xffffff, 0.8f), Smooth(0.6f, 0.1f, glm::length(g - centre)));
    }
  }
  return c;
}

// The array index is the location number shared by the whole tool: it names the sky file and
// selects the ground, tower and crack column. A changed order here has to be repeated in
// PaintGround, PaintTower and PaintCrack.
std::array<SkyLook, 5> Skies() {
  std::array<SkyLook, 5> s{};
  // 0 meadow: a summer day over green hills.
  s[0] = {Hex(0x2f6fd0), Hex(0xbfe0f6), Hex(0x6c8a5a), Hex(0xffffff), Hex(0xaab8cc), 0.45f, Vec3(0.5f, 0.55f, 0.7f),
          Hex(0xfff4c0), 0.045f, Hex(0x4f8a3c), Hex(0x7fa9a0), 5.5f, 1.6f, false, false, false, false, false, 101};
  // 1 desert: a hot, hazy sky over mesas.
  s[1] = {Hex(0x3a8cc8), Hex(0xf6d6a0), Hex(0xc8a070), Hex(0xfff2dc), Hex(0xe0b890), 0.12f, Vec3(-0.3f, 0.35f, 0.9f),
          Hex(0xfffbe8), 0.07f, Hex(0xb8643a), Hex(0xd89c70), 7.5f, 1.2f, false, false, false, true, false, 202};
  // 2 winter: an overcast sky over snowy peaks, snow falling.
  s[2] = {Hex(0x7d93b0), Hex(0xdfe7f0), Hex(0xc8d4e0), Hex(0xf4f6fa), Hex(0x9aa6b8), 0.75f, Vec3(0.2f, 0.3f, 1.0f),
          Hex(0xf0f4ff), 0.05f, Hex(0x5a6a80), Hex(0x8898b0), 14.0f, 2.4f, false, true, false, false, false, 303};
  // 3 night: stars, a big moon, a volcano's glow on the horizon.
  s[3] = {Hex(0x0a0c2a), Hex(0x4a2050), Hex(0x1a1010), Hex(0x3a3050), Hex(0x1c1830), 0.25f, Vec3(-0.6f, 0.45f, 0.65f),
          Hex(0xf6f0d8), 0.06f, Hex(0x140c14), Hex(0x2a1424), 8.0f, 2.0f, true, false, false, false, true, 404};
  // 4 autumn: a sunset behind a forest.
  s[4] = {Hex(0x40307a), Hex(0xff9a50), Hex(0x5a3a20), Hex(0xffc0a0), Hex(0x8a4a6a), 0.35f, Vec3(0.1f, 0.08f, 1.0f),
          Hex(0xffe0a0), 0.08f, Hex(0x3a2418), Hex(0x7a4a50), 4.0f, 1.8f, false, false, true, false, false, 505};
  return s;
}

// ---- Ground atlas: five columns, one per location.

Color PaintGround(int loc, float u, float v) {
  // One atlas column spans 24 pattern units each way; u and v are local to the column, not to the
  // atlas.
  const Vec2 p(u * 24, v * 24);
  switch (loc) {
    case 0: {  // grass with darker patches, flowers and a few stones
      const float n = Fbm2(p * 0.5f, 7);
      Color c = Mix(Hex(0x3f7f2c), Hex(0x78b04a), n);
      c = Scale(c, 0.85f + 0.3f * Fbm2(p * 6.0f, 8, 3));
      const Vec2 g = p * 3.0f;
      const auto gx = static_cast<std::int32_t>(g.x), gy = static_cast<std::int32_t>(g.y);
      // One random number decides both whether a flower grows and its colour: 0.90 to 0.93 pink,
      // up to 0.96 white, above that yellow. Nine cells in ten stay plain grass.
      const float r = Rand(gx, gy, 1, 9);
      if (r > 0.9f) {
        const Vec2 centre(static_cast<float>(gx) + 0.5f, static_cast<float>(gy) + 0.5f);
        const Color petal = r > 0.96f ? Hex(0xfff060) : (r > 0.93f ? Hex(0xffffff) : Hex(0xe85a9a));
        c = Over(c, petal, Smooth(0.32f, 0.18f, glm::length(g - centre)));
      }
      return c;
    }
    case 1: {  // sand with wind ripples and dunes
      // Shifts the ripple phase by up to 6 units, which bends the otherwise straight lines. The
      // sine repeats about every 1.26 units, some 19 ripples per column.
      const float warp = Fbm2(p * 0.25f, 17) * 6;
      const float ripple = 0.5f + 0.5f * std::sin((p.y + warp) * 5.0f + p.x * 0.6f);
      Color c = Mix(Hex(0xd8a860), Hex(0xf2d08c), Fbm2(p * 0.2f, 18));
      return Scale(c, 0.9f + 0.12f * ripple + 0.06f * Fbm2(p * 8.0f, 19, 2));
    }
    case 2: {  // snow with blue shading and sparkles
      Color c = Mix(Hex(0xc6d6ea), Hex(0xfafcff), Smooth(0.3f, 0.7f, Fbm2(p * 0.4f, 27)));
      const Vec2 g = p * 8.0f;
      const auto gx = static_cast<std::int32_t>(g.x), gy = static_cast<std::int32_t>(g.y);
      // Lights the whole cell, with no round dot: at 192 cells over 256 pixels a cell is barely
      // more than one pixel.
      if (Rand(gx, gy, 3, 28) > 0.985f) c = Hex(0xffffff);
      return c;
    }
    case 3: {  // ash with glowing lava cracks
      const float e = CellEdge(p * 0.6f, 37);
      Color c = Mix(Hex(0x1e1a1c), Hex(0x3a3234), Fbm2(p, 38, 4));
      // The noise moves the border distance by at most 0.03 either way, which frays the cracks so
      // they do not look like clean polygon edges.
      const float lava = Smooth(0.08f, 0.0f, e + (Fbm2(p * 2.0f, 39, 3) - 0.5f) * 0.06f);
      // The unfrayed distance picks the colour: yellow in the middle of a crack, turning to red by
      // e = 0.04.
      return Over(c, Mix(Hex(0xff3a00), Hex(0xffd040), Smooth(0.0f, 0.04f, 0.04f - e)), lava);
    }
    default: {  // dark earth covered in autumn leaves
      Color c = Mix(Hex(0x3a2a1a), Hex(0x5a4026), Fbm2(p, 47, 3));
      for (int layer = 0; layer < 3; ++layer) {
        // Cells shrink from layer to layer (2, 1.33 and 1 unit), so the largest leaves are painted
        // first and lie underneath. The offset keeps the three grids from lining up.
        const Vec2 g = p * (0.5f + 0.25f * static_cast<float>(layer)) + Vec2(static_cast<float>(layer) * 7.3f);
        const auto gx = static_cast<std::int32_t>(g.x), gy = static_cast<std::int32_t>(g.y);
        const float r = Rand(gx, gy, layer, 48);
        if (r < 0.55f) continue;
        const Vec2 centre(static_cast<float>(gx) + 0.5f, static_cast<float>(gy) + 0.5f);
        // Reuses r as the angle. Kept leaves have r from 0.55 to 1, which spans 11 to 20 radians,
        // more than a full turn.
        const float a = r * 20;
        const Vec2 d = g - centre;
        const Vec2 q(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
        // An ellipse with half axes of about 0.22 and 0.42. Even with its soft edge it stays
        // inside the half cell at any angle, so testing the pixel's own cell is enough and no leaf
        // is cut off.
        const float leaf = glm::length(Vec2(q.x * 1.9f, q.y)) - 0.42f;
        const Color tone = r > 0.85f ? Hex(0xe8a020) : (r > 0.7f ? Hex(0xc8401a) : Hex(0x9a5a1c));
        c = Over(c, Scale(tone, 0.85f + 0.3f * Rand(gx, gy, 9, 49)), Fill(leaf, 0.08f));
      }
      return c;
    }
  }
}

// ---- Tower atlas: five columns of wall, one per location (v runs up the wall).

Color PaintTower(int loc, float u, float v) {
  switch (loc) {
    case 0: {  // grey stone bricks in running bond
      const Vec2 p(u * 6, v * 22);
      const float row = std::floor(p.y);
      // Shifts odd rows by half a brick. The shifted x also gives the brick number below, so
      // colour and joints move together.
      const float x = p.x + (static_cast<int>(row) % 2 ? 0.5f : 0.0f);
      const Vec2 f(x - std::floor(x), p.y - row);
      // Distance to the nearest joint. A brick is about 43 pixels wide and 23 high in the atlas,
      // so the horizontal part is scaled up to keep upright and level joints of similar thickness.
      const float mortar = std::min(std::min(f.x, 1 - f.x) * 2.2f, std::min(f.y, 1 - f.y));
      const auto bx = static_cast<std::int32_t>(std::floor(x)), by = static_cast<std::int32_t>(row);
      Color brick = Mix(Hex(0x8c8a86), Hex(0xc4c0b6), Rand(bx, by, 1, 57));
      brick = Scale(brick, 0.85f + 0.25f * Fbm2(Vec2(u, v) * 40.0f, 58, 3));
      // About 15 percent of the bricks get a green tint of at most 35 percent, patchy through the
      // noise.
      if (Rand(bx, by, 2, 57) > 0.85f) brick = Mix(brick, Hex(0x6a8a4a), 0.35f * Fbm2(Vec2(u, v) * 30.0f, 59, 3));
      return Mix(Hex(0x5a5650), brick, Smooth(0.02f, 0.08f, mortar));
    }
    case 1: {  // sandstone blocks with bands and carved dots
      const Vec2 p(u * 3, v * 10);
      const float row = std::floor(p.y);
      const float x = p.x + (static_cast<int>(row) % 2 ? 0.33f : 0.0f);
      const Vec2 f(x - std::floor(x), p.y - row);
      const float joint = std::min(std::min(f.x, 1 - f.x) * 3, std::min(f.y, 1 - f.y));
      Color stone = Mix(Hex(0xd08a4a), Hex(0xe8b878), Fbm2(Vec2(u * 8, v * 40), 67, 4));
      // Rows 1, 5 and 9 of the ten form the darker bands, and the same test places the carved dot
      // in each of their blocks.
      if (static_cast<int>(row) % 4 == 1) stone = Mix(stone, Hex(0xa8582c), 0.55f);
      const float carved = SdCircle(f, Vec2(0.5f, 0.5f), 0.12f);
      if (static_cast<int>(row) % 4 == 1) stone = Scale(stone, 1 - 0.3f * Fill(carved, 0.05f));
      return Mix(Hex(0x8a5a34), stone, Smooth(0.02f, 0.07f, joint));
    }
    case 2: {  // ice blocks with frost and bubbles
      const Vec2 p(u * 4, v * 14);
      const float row = std::floor(p.y);
      const float x = p.x + (static_cast<int>(row) % 2 ? 0.5f : 0.0f);
      const Vec2 f(x - std::floor(x), p.y - row);
      const float joint = std::min(std::min(f.x, 1 - f.x) * 2.5f, std::min(f.y, 1 - f.y));
      Color ice = Mix(Hex(0x8ec4e8), Hex(0xdff2ff), Smooth(0.2f, 0.9f, Fbm2(Vec2(u * 10, v * 30), 77, 4)));
      // Whitens the upper part of each block by up to half, as if frost had settled there.
      ice = Mix(ice, Hex(0xffffff), Smooth(0.6f, 0.95f, f.y) * 0.5f);
      const float crack = Smooth(0.03f, 0.0f, CellEdge(Vec2(u * 14, v * 40), 78));
      ice = Mix(ice, Hex(0x5a9ac8), crack * 0.6f);
      return Mix(Hex(0xf4fbff), ice, Smooth(0.02f, 0.06f, joint));
    }
    case 3: {  // black basalt cobbles with ember lines
      const Vec2 p(u * 8, v * 28);
      // These cobbles need no rows or joints: the cell borders serve as the gaps, and the embers
      // glow along them.
      const float e = CellEdge(p, 87);
      Color rock = Mix(Hex(0x16141a), Hex(0x3c3640), Fbm2(p * 1.5f, 88, 4));
      const Color ember = Mix(Hex(0xff2a00), Hex(0xff9a20), Fbm2(p * 3.0f, 89, 3));
      return Over(rock, ember, Smooth(0.1f, 0.0f, e) * 0.9f);
    }
    default: {  // vertical wooden planks with grain and iron bands
      const Vec2 p(u * 7, v);
      const float plank = std::floor(p.x);
      const float fx = p.x - plank;
      const auto px = static_cast<std::int32_t>(plank);
      // The plank number moves the sample point and changes the seed, so neighbouring planks do
      // not continue each other's grain.
      const float grain = Fbm2(Vec2(fx * 3 + plank * 13, v * 60), 97 + static_cast<std::uint32_t>(px), 4);
      Color wood = Mix(Hex(0x6a3e1e), Hex(0xa86a36), grain);
      wood = Scale(wood, 0.8f + 0.4f * Rand(px, 0, 1, 98));
      wood = Mix(Hex(0x2a1608), wood, Smooth(0.0f, 0.06f, std::min(fx, 1 - fx)));
      // Zero at v = 0.125, 0.375, 0.625 and 0.875, giving four bands about 9 pixels high in the
      // 512 pixel atlas. They are painted last and cross the gaps between planks.
      const float band = std::fabs(std::fmod(v * 4, 1.0f) - 0.5f);
      if (band < 0.035f) wood = Mix(Hex(0x3a3a40), Hex(0x70707a), Smooth(0.035f, 0.0f, band));
      return wood;
    }
  }
}

// ---- The tower's crack colours per location (top row; the bottom row is a darker variant).

Color PaintCrack(int loc, float v) {
  // Indexed without a check, so the caller keeps loc within 0..4. Each location gets two flat
  // cells, and u plays no part.
  static const std::array<std::uint32_t, 5> tones{0x2e2a24, 0x5a2a10, 0x2a5a8a, 0xff5a10, 0x1a1008};
  return Scale(Hex(tones[static_cast<std::size_t>(loc)]), v > 0.5f ? 1.0f : 0.6f);
}

// ---- The mobs' cloth: a stitched leather pattern in light tones that the mob colour tints.

Color PaintEnemyCloth(float u, float v) {
  const Vec2 p(u * 8, v * 8);
  const float patch = CellEdge(p * 0.8f, 111);
  // The cloth stays grey in all three channels, so the hue is left to the mob colour. The tone
  // starts between 0.72 and 0.94 to keep that colour bright.
  float tone = 0.72f + 0.22f * Fbm2(p, 112, 4);
  tone *= 1 - 0.35f * Smooth(0.06f, 0.0f, patch);
  // The diagonal stripes chop the line into dashes, and the two ramps leave a narrow band peaking
  // at 0.05 to 0.06 from the seam, so the stitches run beside it and not on it.
  const float stitch = (std::fmod(p.x * 6 + p.y * 6, 2.0f) < 1.0f ? 1.0f : 0.0f) * Smooth(0.12f, 0.06f, patch) * Smooth(0.02f, 0.05f, patch);
  tone = Mix(tone, 1.0f, stitch * 0.8f);
  // The belt replaces the tone, seams and stitches included, between v = 0.37 and 0.47.
  const float belt = std::fabs(v - 0.42f);
  if (belt < 0.05f) tone = 0.35f + 0.1f * Fbm2(p * 3.0f, 113, 2);
  return {tone, tone, tone, 1};
}

// ---- Player figure skins: u around the body, v from the feet up.

Color PaintPlayer(int skin, float u, float v) {
  // The skin number is shared by the texture, its shop icon and the icon's background list. The
  // last design is the default case, so a number above 7 would repeat it.
  const float a = u * 2 * kPi;
  switch (skin) {
    case 0: {  // guard: blue tunic, chain mail up top, silver belt
      Color c = Mix(Hex(0x2a4aa0), Hex(0x3a62c8), Fbm2(Vec2(u * 10, v * 10), 201, 3));
      if (v > 0.62f) {
        // The product of the two sines gives a lattice of small bright spots, read as mail rings.
        const float ring = std::fabs(std::sin(u * 120) * std::sin(v * 90));
        c = Mix(Hex(0x7a8490), Hex(0xc8d0d8), ring);
      }
      if (std::fabs(v - 0.45f) < 0.05f) c = Mix(Hex(0xb8c0c8), Hex(0xe8eef4), Smooth(0.05f, 0.0f, std::fabs(v - 0.45f)));
      return c;
    }
    case 1: {  // knight: steel plates with gold trim and a red cross
      const float seg = std::fmod(v * 9, 1.0f);
      Color c = Mix(Hex(0x8a949e), Hex(0xd8e0e8), 0.5f + 0.5f * std::cos(a * 2) * 0.6f);
      // Each of the nine plates is darkest at its lower edge and reaches full brightness at 0.3 of
      // its height, so the plates seem to overlap.
      c = Scale(c, 0.75f + 0.35f * Smooth(0.0f, 0.3f, seg));
      if (seg < 0.08f) c = Hex(0xd8a830);
      const float front = std::fabs(std::fmod(u + 0.5f, 1.0f) - 0.5f);  // 0 at u = 0.5
      if ((front < 0.04f && v > 0.25f && v < 0.85f) || (std::fabs(v - 0.62f) < 0.035f && front < 0.14f)) c = Hex(0xc02020);
      return c;
    }
    case 2: {  // wizard: purple robe with gold stars and moons
      Color c = Mix(Hex(0x3a1a6a), Hex(0x6a30b0), Fbm2(Vec2(u * 6, v * 8), 221, 3));
      const Vec2 g(u * 8, v * 6);
      const Vec2 cell = glm::floor(g);
      const auto cx = static_cast<std::int32_t>(cell.x), cy = static_cast<std::int32_t>(cell.y);
      // The jitter keeps centres between 0.3 and 0.7 of the cell, so the outline of a star of
      // radius 0.28 stays inside and is not cut at the border.
      const Vec2 centre = cell + Vec2(0.3f + 0.4f * Rand(cx, cy, 1, 222), 0.3f + 0.4f * Rand(cx, cy, 2, 222));
      if (Rand(cx, cy, 3, 222) > 0.5f) {
        c = Over(c, Hex(0xffd840), Fill(SdStar(g, centre, 0.28f), 0.05f));
      } else {
        // Taking the larger of one distance and the negated other subtracts the second disc from
        // the first, leaving a crescent.
        const float moon = std::max(SdCircle(g, centre, 0.22f), -SdCircle(g, centre + Vec2(0.1f, 0.05f), 0.2f));
        c = Over(c, Hex(0xf0f0ff), Fill(moon, 0.05f));
      }
      if (v < 0.06f) c = Hex(0xffd840);
      return c;
    }
    case 3: {  // ninja: black wraps and a red sash
      // The slant adds exactly three wraps per turn, a whole number, so the spiral closes where u
      // = 1 meets u = 0.
      const float wrap = std::fmod(v * 14 + u * 3, 1.0f);
      // Rises and falls back to zero before the remainder jumps from 1 to 0, so no hard line shows
      // between wraps.
      Color c = Mix(Hex(0x101014), Hex(0x2c2c34), Smooth(0.4f, 0.6f, wrap) * (1 - Smooth(0.85f, 1.0f, wrap)));
      if (std::fabs(v - 0.48f) < 0.06f) c = Mix(Hex(0xa01010), Hex(0xe02a2a), Fbm2(Vec2(u * 20, v * 4), 241, 2));
      return c;
    }
    case 4: {  // pirate: red and white stripes, black belt with a gold buckle
      Color c = std::fmod(v * 10, 1.0f) < 0.5f ? Hex(0xd02a2a) : Hex(0xf4f0e8);
      const float front = std::fabs(std::fmod(u + 0.5f, 1.0f) - 0.5f);
      if (std::fabs(v - 0.42f) < 0.05f) c = front < 0.05f ? Hex(0xf0c030) : Hex(0x1a1410);
      return c;
    }
    case 5: {  // king: red velvet, ermine hem and collar, gold buttons
      Color c = Mix(Hex(0x8a0a1a), Hex(0xc81a2a), Fbm2(Vec2(u * 16, v * 16), 261, 3));
      if (v < 0.14f || v > 0.86f) {
        c = Hex(0xf8f6f0);
        const Vec2 g(u * 20, v * 12);
        const Vec2 cell = glm::floor(g);
        if (Rand(static_cast<std::int32_t>(cell.x), static_cast<std::int32_t>(cell.y), 1, 262) > 0.6f)
          c = Over(c, Hex(0x101010), Fill(SdBox(g, cell + Vec2(0.5f), Vec2(0.06f, 0.16f)), 0.05f));
      }
      const float front = std::fabs(std::fmod(u + 0.5f, 1.0f) - 0.5f);
      if (front < 0.03f && v > 0.2f && v < 0.8f && std::fmod(v * 10, 1.0f) < 0.3f) c = Hex(0xffd040);
      return c;
    }
    case 6: {  // viking: brown fur and crossing leather straps
      const float fur = Fbm2(Vec2(u * 30, v * 10), 281, 5);
      Color c = Mix(Hex(0x5a3a1e), Hex(0x9a6a3a), fur);
      c = Scale(c, 0.8f + 0.4f * std::fabs(std::sin((u * 40 + fur * 4) * kPi)));
      // Two families of slanted lines cross. The added 10 keeps the second argument positive,
      // since u * 2 - v can fall below 0 and fmod would then return a negative remainder.
      const float s1 = std::fabs(std::fmod(u * 2 + v, 1.0f) - 0.5f), s2 = std::fabs(std::fmod(u * 2 - v + 10, 1.0f) - 0.5f);
      if (v > 0.3f && (s1 < 0.04f || s2 < 0.04f)) c = Mix(Hex(0x3a2010), Hex(0x6a4020), 0.5f);
      return c;
    }
    default: {  // robot: metal panels with rivets and glowing seams
      const Vec2 g(u * 6, v * 5);
      const Vec2 f = g - glm::floor(g);
      Color c = Mix(Hex(0x6a7480), Hex(0xb0bac4), Fbm2(g * 3.0f, 301, 3));
      // Distance to the nearest panel edge, with the glow fading out by 0.05. The rivets sit 0.15
      // in with radius 0.05, so they stay clear of it.
      const float seam = std::min(std::min(f.x, 1 - f.x), std::min(f.y, 1 - f.y));
      c = Mix(Hex(0x30f0ff), c, Smooth(0.0f, 0.05f, seam));
      for (const Vec2 corner : {Vec2(0.15f, 0.15f), Vec2(0.85f, 0.15f), Vec2(0.15f, 0.85f), Vec2(0.85f, 0.85f)})
        c = Over(c, Hex(0x404850), Fill(SdCircle(f, corner, 0.05f), 0.03f));
      return c;
    }
  }
}

// ---- Flag skins (u from the pole outwards, v up).

Color PaintFlag(int flag, float u, float v) {
  // The flags are painted at 256 by 160 pixels, the same ratio, so circles and stars stay round.
  // The middle of the cloth is (0.8, 0.5).
  const Vec2 p(u * 1.6f, v);  // the cloth is 1.6 times as wide as high
  Color c;
  switch (flag) {
    case 0: {  // red with a white cross set towards the pole
      c = Hex(0xc82a2a);
      if (std::fabs(p.x - 0.55f) < 0.1f || std::fabs(v - 0.5f) < 0.1f) c = Hex(0xffffff);
      break;
    }
    case 1: {  // blue with a golden star
      c = Hex(0x2a4ab8);
      c = Over(c, Hex(0xffd030), Fill(SdStar(p, Vec2(0.8f, 0.5f), 0.32f), 0.01f));
      break;
    }
    case 2: {  // green and yellow halves on the diagonal with a red disc
      // The line drops from the top left corner almost exactly to the bottom right one: at p.x =
      // 1.6 the product is 0.992.
      c = p.x * 0.62f + v < 1.0f ? Hex(0x1a9a4a) : Hex(0xf4d020);
      c = Over(c, Hex(0xd02a1a), Fill(SdCircle(p, Vec2(0.8f, 0.5f), 0.2f), 0.01f));
      break;
    }
    case 3: {  // black with a white skull and crossed bones
      c = Hex(0x141414);
      const Vec2 k(0.8f, 0.55f);
      float skull = std::min(SdCircle(p, k, 0.16f), SdBox(p, k + Vec2(0, -0.14f), Vec2(0.09f, 0.06f), 0.02f));
      // The smaller distance above joined cranium and jaw; these steps cut the eye sockets out.
      // The bones are joined afterwards, so the cuts cannot touch them.
      skull = std::max(skull, -SdCircle(p, k + Vec2(-0.06f, 0.02f), 0.045f));
      skull = std::max(skull, -SdCircle(p, k + Vec2(0.06f, 0.02f), 0.045f));
      const float bones = std::min(SdSegment(p, Vec2(0.55f, 0.18f), Vec2(1.05f, 0.38f), 0.03f), SdSegment(p, Vec2(0.55f, 0.38f), Vec2(1.05f, 0.18f), 0.03f));
      c = Over(c, Hex(0xf4f0e4), Fill(std::min(skull, bones), 0.01f));
      break;
    }
    case 4: {  // red and white checks
      // Eight columns by four rows; the parity of column plus row alternates the colours in both
      // directions.
      const bool odd = (static_cast<int>(std::floor(p.x * 5)) + static_cast<int>(std::floor(v * 4))) % 2 != 0;
      c = odd ? Hex(0xd8262a) : Hex(0xfafafa);
      break;
    }
    default: {  // purple with a silver crescent and three stars
      c = Hex(0x5a1a8a);
      const float moon = std::max(SdCircle(p, Vec2(0.6f, 0.5f), 0.26f), -SdCircle(p, Vec2(0.7f, 0.56f), 0.23f));
      c = Over(c, Hex(0xe0e4f0), Fill(moon, 0.01f));
      for (const Vec2 s : {Vec2(1.05f, 0.75f), Vec2(1.25f, 0.5f), Vec2(1.05f, 0.25f)}) c = Over(c, Hex(0xe0e4f0), Fill(SdStar(p, s, 0.08f), 0.01f));
      break;
    }
  }
  // Cloth folds.
  return Scale(c, 0.88f + 0.14f * std::sin(u * 14 + std::sin(v * 5) * 1.5f));
}

// ---- UI pictures, drawn in a unit square (x right, y up).

Color Transparent() { return {0, 0, 0, 0}; }
// Blends with straight (not premultiplied) colours and therefore divides by the resulting alpha.
// Half covering white over nothing gives alpha 0.5 and still pure white, where Over would mix in
// the black of the empty pixel and leave dark fringes.
Color Layer(Color under, const Color& top, float coverage) {
  const float a = Clamp01(coverage * top.a);
  const float outA = a + under.a * (1 - a);
  // Guards the division: with both layers fully transparent there is no colour to recover.
  if (outA <= 0) return Transparent();
  const auto ch = [&](float t, float b) { return (t * a + b * under.a * (1 - a)) / outA; };
  return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), outA};
}

// Later layers cover earlier ones, so the head overlaps the top of the body. `skin` must lie
// within 0..7, as it indexes the tile colours directly.
Color PaintIcon(int skin, float x, float y) {
  const Vec2 p(x, y);
  Color c = Transparent();
  // Tile background: a soft vertical gradient in the skin's mood.
  static const std::array<std::uint32_t, 8> moods{0x9ac8f0, 0xd0d8e0, 0xc8b0f0, 0x90909a, 0xf0c8a0, 0xf8e0a0, 0xc8e0b0, 0xb0f0f8};
  c = Layer(c, Mix(Scale(Hex(moods[static_cast<std::size_t>(skin)]), 0.8f), Hex(moods[static_cast<std::size_t>(skin)]), y), Fill(SdBox(p, Vec2(0.5f), Vec2(0.46f), 0.08f), 0.01f));
  // Shadow under the figure.
  c = Layer(c, Hex(0x000000, 0.25f), Fill(glm::length((p - Vec2(0.5f, 0.13f)) * Vec2(1, 3.5f)) - 0.22f, 0.02f));
  // Body: a capsule painted with the skin, shaded as a cylinder.
  const float body = SdBox(p, Vec2(0.5f, 0.38f), Vec2(0.17f, 0.22f), 0.15f);
  // Beyond this the coverage is zero, so the skin is not painted for nothing.
  if (body < 0.01f) {
    const float across = Clamp01((x - 0.33f) / 0.34f);
    const float u = 0.5f + (across - 0.5f) * 0.5f;  // the front half of the body
    // The ranges here match the capsule: y from 0.16 to 0.60 becomes v from 0 to 1, and x from
    // 0.33 to 0.67 runs across it. A moved or resized body needs these numbers changed too.
    const float v = Clamp01((y - 0.16f) / 0.44f);
    // The sine shades the body like a cylinder, from 0.75 at the sides to 1.2 in the middle.
    Color skinColor = Scale(PaintPlayer(skin, u, v), 0.75f + 0.45f * std::sin(across * kPi));
    c = Layer(c, skinColor, Fill(body, 0.01f));
  }
  // Head, eyes and crown.
  c = Layer(c, Hex(0xe8c8a0), Fill(SdCircle(p, Vec2(0.5f, 0.7f), 0.12f), 0.01f));
  for (float ex : {0.46f, 0.54f}) c = Layer(c, Hex(0x202020), Fill(SdCircle(p, Vec2(ex, 0.72f), 0.015f), 0.01f));
  c = Layer(c, Hex(0xf0c030), Fill(SdBox(p, Vec2(0.5f, 0.83f), Vec2(0.09f, 0.025f)), 0.01f));
  // Sword.
  c = Layer(c, Hex(0xd0d8e0), Fill(SdSegment(p, Vec2(0.7f, 0.3f), Vec2(0.78f, 0.62f), 0.018f), 0.01f));
  c = Layer(c, Hex(0x7a4a20), Fill(SdSegment(p, Vec2(0.66f, 0.31f), Vec2(0.74f, 0.29f), 0.02f), 0.01f));
  return c;
}

Color PaintChest(bool open, float x, float y) {
  const Vec2 p(x, y);
  Color c = Transparent();
  // Glow and raised lid go in before the box so that the box covers their lower parts; the coins
  // follow after it to lie over its rim.
  if (open) {
    c = Layer(c, Hex(0xffe070, 0.6f), Fill(SdCircle(p, Vec2(0.5f, 0.55f), 0.45f), 0.3f));  // glow
    c = Layer(c, Hex(0x6a3a18), Fill(SdBox(p, Vec2(0.5f, 0.72f), Vec2(0.36f, 0.12f), 0.04f), 0.01f));  // lid, tipped back
  }
  const float box = SdBox(p, Vec2(0.5f, 0.34f), Vec2(0.38f, 0.2f), 0.03f);
  Color wood = Mix(Hex(0x7a4220), Hex(0xa8622e), Fbm2(Vec2(x * 4, y * 40), 401, 3));
  c = Layer(c, wood, Fill(box, 0.01f));
  for (float bx : {0.22f, 0.78f}) c = Layer(c, Hex(0xd8a830), Fill(SdBox(p, Vec2(bx, 0.34f), Vec2(0.035f, 0.2f)), 0.01f));
  if (open) {
    for (int i = 0; i < 7; ++i) {
      const Vec2 coin(0.26f + 0.08f * static_cast<float>(i), 0.56f + 0.04f * std::sin(static_cast<float>(i) * 2.1f));
      // Stretching y by 1.8 before measuring flattens the coin to 0.06 by about 0.033, as if seen
      // at a slant. The next layer adds a thin ring inside its edge.
      c = Layer(c, Hex(0xf8d040), Fill(glm::length((p - coin) * Vec2(1, 1.8f)) - 0.06f, 0.01f));
      c = Layer(c, Hex(0xc89820), Fill(std::fabs(glm::length((p - coin) * Vec2(1, 1.8f)) - 0.045f) - 0.006f, 0.01f));
    }
  } else {
    const float lid = SdBox(p, Vec2(0.5f, 0.6f), Vec2(0.4f, 0.1f), 0.06f);
    c = Layer(c, Scale(wood, 1.1f), Fill(lid, 0.01f));
    for (float bx : {0.22f, 0.78f}) c = Layer(c, Hex(0xd8a830), Fill(SdBox(p, Vec2(bx, 0.6f), Vec2(0.035f, 0.1f)), 0.01f));
    c = Layer(c, Hex(0xf0c840), Fill(SdBox(p, Vec2(0.5f, 0.5f), Vec2(0.06f, 0.08f), 0.02f), 0.01f));
    c = Layer(c, Hex(0x2a1a08), Fill(SdCircle(p, Vec2(0.5f, 0.51f), 0.018f), 0.005f));
  }
  return c;
}

Color PaintKey(float x, float y) {
  const Vec2 p(x, y);
  // The absolute value turns the disc into a band, here from 0.11 to 0.21 around the centre.
  const float ring = std::fabs(SdCircle(p, Vec2(0.3f, 0.62f), 0.16f)) - 0.05f;
  const float shaft = SdSegment(p, Vec2(0.42f, 0.52f), Vec2(0.82f, 0.24f), 0.045f);
  const float bit1 = SdSegment(p, Vec2(0.72f, 0.31f), Vec2(0.66f, 0.2f), 0.035f);
  const float bit2 = SdSegment(p, Vec2(0.8f, 0.26f), Vec2(0.74f, 0.15f), 0.035f);
  const float key = std::min(std::min(ring, shaft), std::min(bit1, bit2));
  // Subtracting 0.015 grows the whole joined shape, and painted first in a dark tone it remains
  // visible as an even outline.
  Color c = Layer(Transparent(), Hex(0x7a5410), Fill(key - 0.015f, 0.01f));
  return Layer(c, Mix(Hex(0xe8b020), Hex(0xfff080), Clamp01(y * 1.2f)), Fill(key, 0.01f));
}

Color PaintCoin(float x, float y) {
  const Vec2 p(x, y);
  // The darker disc is 0.06 larger than the one on top of it, and the difference shows as the rim.
  Color c = Layer(Transparent(), Hex(0xb07a10), Fill(SdCircle(p, Vec2(0.5f), 0.44f), 0.01f));
  c = Layer(c, Mix(Hex(0xe8b020), Hex(0xfff090), Clamp01(y)), Fill(SdCircle(p, Vec2(0.5f), 0.38f), 0.01f));
  return Layer(c, Hex(0xc88a10), Fill(SdStar(p, Vec2(0.5f), 0.2f), 0.01f));
}

Color PaintLock(float x, float y) {
  const Vec2 p(x, y);
  Color c = Transparent();
  // The second term cuts the ring off below y = 0.45. The lock's body reaches up to 0.54 and is
  // painted later, so the cut ends are hidden.
  const float shackle = std::max(std::fabs(SdCircle(p, Vec2(0.5f, 0.58f), 0.17f)) - 0.045f, 0.45f - y);
  c = Layer(c, Hex(0xb8c0c8), Fill(shackle, 0.01f));
  c = Layer(c, Mix(Hex(0xb08a20), Hex(0xf0c840), y), Fill(SdBox(p, Vec2(0.5f, 0.34f), Vec2(0.25f, 0.2f), 0.04f), 0.01f));
  return Layer(c, Hex(0x3a2808), Fill(std::min(SdCircle(p, Vec2(0.5f, 0.38f), 0.045f), SdBox(p, Vec2(0.5f, 0.28f), Vec2(0.018f, 0.07f))), 0.01f));
}

Color PaintVideo(float x, float y) {
  const Vec2 p(x, y);
  // White plate under a red one that is 0.04 smaller on each side, which leaves a white border.
  Color c = Layer(Transparent(), Hex(0xffffff), Fill(SdBox(p, Vec2(0.5f), Vec2(0.44f, 0.32f), 0.1f), 0.01f));
  c = Layer(c, Hex(0xe02a4a), Fill(SdBox(p, Vec2(0.5f), Vec2(0.4f, 0.28f), 0.08f), 0.01f));
  // Play triangle.
  const Vec2 a(0.42f, 0.36f), b(0.42f, 0.64f), t(0.66f, 0.5f);
  const auto side = [&](Vec2 q, Vec2 r) { return (r.x - q.x) * (p.y - q.y) - (r.y - q.y) * (p.x - q.x); };
  const bool inside = side(a, t) <= 0 && side(t, b) <= 0 && side(b, a) <= 0;
  return inside ? Layer(c, Hex(0xffffff), 1) : c;
}

Color PaintGlow(float x, float y) {
  // Doubled so that d is 1 at the middle of each side; the corners lie beyond that and stay fully
  // transparent.
  const float d = glm::length(Vec2(x, y) - Vec2(0.5f)) * 2;
  const float rays = 0.5f + 0.5f * std::cos(std::atan2(y - 0.5f, x - 0.5f) * 12);
  // Twelve rays modulate a quadratic falloff: halfway out the alpha is 0.25 on a ray and 0.175
  // between two. The colour is constant, so filtering at the faint edge brings in no dark tone.
  const float a = Clamp01(std::pow(Clamp01(1 - d), 2.0f) * (0.7f + 0.3f * rays));
  return {1.0f, 0.9f, 0.45f, a};
}

// A rounded frame around a square picture (the shop's chosen-skin and draw selectors).
Color PaintFrame(const Color& tone, float x, float y) {
  const Vec2 p(x, y);
  // A band 0.05 wide whose outer edge ends 0.02 short of the picture's border. The glow starts at
  // 45 percent on the band and is gone 0.06 away from it.
  const float ring = std::fabs(SdBox(p, Vec2(0.5f), Vec2(0.455f), 0.08f)) - 0.025f;
  const Color glow{tone.r, tone.g, tone.b, 0.45f * Smooth(0.06f, 0.0f, ring)};
  return Layer(Layer(Transparent(), glow, 1), tone, Fill(ring, 0.006f));
}

}  // namespace

int main(int argc, char** argv) {
  // FW_SOURCE_DIR has to be defined by the build. A folder given as the first argument replaces
  // it, and further arguments are ignored.
  const std::filesystem::path data = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(FW_SOURCE_DIR) / "data";
  const std::filesystem::path textures = data / "textures" / "rewards";
  const std::filesystem::path sprites = data / "sprites";
  // The &= below does not short-circuit, so after a failed write the remaining pictures are still
  // painted and the failure shows in the exit code.
  bool ok = true;

  const auto skies = Skies();
  for (std::size_t i = 0; i < skies.size(); ++i)
    ok &= Save(Paint(1024, 512, [&](float u, float v) { return PaintSky(skies[i], u, v); }), textures / ("sky_" + std::to_string(i) + ".png"));

  // Has to agree with the number of skies and with the cases and colour list of the atlas
  // painters.
  constexpr int kLocations = 5;
  ok &= Save(Paint(256 * kLocations, 256, [](float u, float v) {
               const float x = u * kLocations;
               // The whole part of x is the column and the rest is its local u: pixel 300 of 1280
               // gives x = 1.174, so column 1 at 0.174. Columns are exactly 256 pixels wide, so no
               // pixel straddles two, and the min keeps the index in range.
               const int loc = std::min(kLocations - 1, static_cast<int>(x));
               return PaintGround(loc, x - static_cast<float>(loc), v);
             }),
             textures / "ground_atlas.png");
  ok &= Save(Paint(256 * kLocations, 512, [](float u, float v) {
               const float x = u * kLocations;
               const int loc = std::min(kLocations - 1, static_cast<int>(x));
               return PaintTower(loc, x - static_cast<float>(loc), v);
             }),
             textures / "tower_atlas.png");
  ok &= Save(Paint(16 * kLocations, 16, [](float u, float v) { return PaintCrack(std::min(kLocations - 1, static_cast<int>(u * kLocations)), v); }),
             textures / "crack_atlas.png");
  ok &= Save(Paint(256, 256, PaintEnemyCloth), textures / "enemy_cloth.png");
  // Writes texture and shop icon under the same number; PaintIcon calls PaintPlayer, so a changed
  // skin shows up in both.
  for (int k = 0; k < 8; ++k) {
    ok &= Save(Paint(256, 256, [k](float u, float v) { return PaintPlayer(k, u, v); }), textures / ("player_" + std::to_string(k) + ".png"));
    ok &= Save(Paint(256, 256, [k](float x, float y) { return PaintIcon(k, x, y); }), sprites / ("shop_skin_" + std::to_string(k) + ".png"));
  }
  for (int k = 0; k < 6; ++k) ok &= Save(Paint(256, 160, [k](float u, float v) { return PaintFlag(k, u, v); }), textures / ("flag_" + std::to_string(k) + ".png"));
  ok &= Save(Paint(256, 256, [](float x, float y) { return PaintChest(false, x, y); }), sprites / "chest_closed.png");
  ok &= Save(Paint(256, 256, [](float x, float y) { return PaintChest(true, x, y); }), sprites / "chest_open.png");
  ok &= Save(Paint(128, 128, PaintKey), sprites / "key.png");
  ok &= Save(Paint(128, 128, PaintCoin), sprites / "coin.png");
  ok &= Save(Paint(128, 128, PaintLock), sprites / "lock.png");
  ok &= Save(Paint(128, 128, PaintVideo), textures / "video.png");
  ok &= Save(Paint(256, 256, [](float x, float y) { return PaintFrame(Hex(0x50e060), x, y); }), sprites / "frame_chosen.png");
  ok &= Save(Paint(256, 256, [](float x, float y) { return PaintFrame(Hex(0xffd830), x, y); }), sprites / "frame_draw.png");
  ok &= Save(Paint(128, 128, PaintGlow), textures / "glow.png");
  return ok ? 0 : 1;
}
