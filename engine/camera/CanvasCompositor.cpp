/*
 * Draws sprites and quad or model meshes into an RGBA8 texture on the CPU, as one camera sees
 * them. Render clears the camera's rect, collects the visible items, sorts them and draws them one
 * by one. Quads that end up upright on screen take a quick path, by direct copy or from a cache of
 * prepared stamps; the rest are rasterised as triangles. Render sets the target size, pixel
 * pointer, viewport and depth buffer that the drawing methods share, so these work only within it;
 * the stamps stay for later calls.
 */
#include "engine/camera/CanvasCompositor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GfxSystem.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Model.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"

namespace fw {

namespace {

// Vertices are rounded to 1/256 of a pixel, after which the edge tests are exact integer
// arithmetic.
constexpr int kSubBits = 8;  // fixed-point fraction of a pixel for edge functions
constexpr float kSub = static_cast<float>(1 << kSubBits);

// x / 255 rounded, for x in 0..65535.
inline int Div255(int x) { return ((x + 128) * 257) >> 16; }

// The `& 31` keeps the shift within the 32 bits of the mask. Layer 3 is tested against the bit of
// value 8.
bool InMask(const GameObject* go, int mask) { return (mask & (1 << (go->layer & 31))) != 0; }

// Adding 0.5 rounds to nearest: 0.5 becomes 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// GL's bilinear filter on an RGBA8 image with v up; texel centres at (i + 0.5) / size.
Vec4 SampleBilinear(const Texture& t, Vec2 uv) {
  const int w = t.width(), h = t.height();
  const std::uint8_t* px = t.rgba().data();
  const bool repeat = t.wrapMode == Texture::WrapMode::Repeat;
  // The remainder of a negative number is negative in C++, so n is added: with n = 4, index -1
  // wraps to 3. Without repeat the border texel is used.
  auto fix = [repeat](int i, int n) {
    if (repeat) {
      i %= n;
      return i < 0 ? i + n : i;
    }
    return std::clamp(i, 0, n - 1);
  };
  // Rows are stored from the top while y counts from the bottom, hence h - 1 - y. Channels stay at
  // 0..255 here and are divided once at the end.
  auto texel = [&](int x, int y) {
    const std::uint8_t* p = px + (static_cast<std::size_t>(h - 1 - fix(y, h)) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(fix(x, w))) *
                                     4;
    return Vec4(p[0], p[1], p[2], p[3]);
  };
  if (t.filterMode == Texture::FilterMode::Point) {
    return texel(static_cast<int>(std::floor(uv.x * static_cast<float>(w))),
                 static_cast<int>(std::floor(uv.y * static_cast<float>(h)))) /
           255.0f;
  }
  // The half texel moves texel centres onto whole numbers. At width 4, u = 0.5 gives x = 1.5, an
  // even mix of texels 1 and 2.
  const float x = uv.x * static_cast<float>(w) - 0.5f, y = uv.y * static_cast<float>(h) - 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  const Vec4 a = glm::mix(texel(x0, y0), texel(x0 + 1, y0), tx);
  const Vec4 b = glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), tx);
  return glm::mix(a, b, ty) / 255.0f;
}

}  // namespace

// Returns false, with the statistics reset and the target untouched, when the camera has no
// transform or the target is empty.
bool CanvasCompositor::Render(const Camera& camera, Texture& target) {
  stats_ = {};
  if (!camera.transform() || target.width() <= 0 || target.height() <= 0) return false;
  width_ = target.width();
  height_ = target.height();
  pixels_ = target.mutableRgba().data();
  const Vec4 r = camera.rect;
  const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  const float x1 = std::clamp(r.x + r.z, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
  // The viewport is rounded to whole pixels because the clear and both drawing paths use it as
  // integer bounds.
  viewport_ =
      Vec4(std::round(x0 * static_cast<float>(width_)), std::round(y0 * static_cast<float>(height_)),
           std::round((x1 - x0) * static_cast<float>(width_)), std::round((y1 - y0) * static_cast<float>(height_)));
  const int vx = static_cast<int>(viewport_.x), vy = static_cast<int>(viewport_.y);
  const int vw = static_cast<int>(viewport_.z), vh = static_cast<int>(viewport_.w);

  // Clear the camera's rect (bottom-up rows vy..vy+vh).
  if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
    const Color c = camera.backgroundColor;
    const std::uint8_t fill[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
    for (int y = vy; y < vy + vh; ++y) {
      std::uint8_t* row = pixels_ + (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                                     static_cast<std::size_t>(vx)) *
                                        4;
      for (int x = 0; x < vw; ++x) std::copy(fill, fill + 4, row + static_cast<std::size_t>(x) * 4);
    }
  }
  // Starts afresh on each call whatever the clear flags say. Infinity lets the first opaque pixel
  // at any place pass the depth test.
  depth_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                std::numeric_limits<float>::infinity());

  // The aspect ratio in the projection comes from the camera's own pixelRect, not from `target`,
  // so the two need the same proportions for an undistorted picture.
  const Mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const Vec3 eye = camera.transform()->position();
  const Vec3 forward = camera.transform()->rotation() * math::kForward;
  Gather(camera, viewProj, eye, forward);

  // Opaque first (any order: the depth buffer sorts them), then see-through far to near.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    // See-through items do not write depth, so they have to follow the opaque ones that may hide
    // them.
    if (a.transparent != b.transparent) return !a.transparent;
    if (!a.transparent) return a.sequence < b.sequence;
    // At equal depth the sequence decides. For sprites it holds the sorting order in the upper
    // half with its sign bit flipped, so that -1, 0 and 1 compare in that order as unsigned
    // numbers. Meshes carry a small counter there and so come before sprites of sorting order 0.
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
  });
  // Both values describe the opaque pixels of this call and let DrawUprightQuad leave out the
  // depth test. They must be reset together with the depth buffer.
  opaqueDrawn_ = false;
  nearestOpaque_ = std::numeric_limits<float>::infinity();
  for (const Item& item : items_) DrawItem(item, viewProj);
  // Comes after the last pixel has been written, as the drawing goes straight into the texture's
  // memory.
  target.Apply();
  return true;
}

// Fills items_ with what the camera's mask lets through, sprites first and then meshes. Items own
// nothing: their texture and model pointers must stay valid until the drawing loop in Render is
// done.
void CanvasCompositor::Gather(const Camera& camera, const Mat4& viewProj, const Vec3& eye, const Vec3& forward) {
  (void)viewProj;
  items_.clear();
  const int mask = camera.cullingMask;
  for (const SpriteRenderer* s : SpriteRenderer::All()) {
    if (!s->isActiveAndEnabled() || !InMask(s->gameObject(), mask)) continue;
    Item& it = items_.emplace_back();
    s->WorldCorners(it.corners);
    const Vec4 uv = s->UvRect();
    // UvRect is taken as two corners, (x, y) and (z, w); the item stores them as offset and scale
    // to be applied to 0..1 coordinates.
    it.uvScale = Vec2(uv.z - uv.x, uv.w - uv.y);
    it.uvOffset = Vec2(uv.x, uv.y);
    it.tint = s->color;
    if (s->sprite) {
      it.texture = s->sprite->texture.get();
      const Color sc = s->sprite->color;
      it.tint = {it.tint.r * sc.r, it.tint.g * sc.g, it.tint.b * sc.b, it.tint.a * sc.a};
    }
    // Sprites are blended even when their colour is opaque, since their texture may have alpha.
    // Their order therefore matters.
    it.transparent = true;
    // Distance along the view axis, not straight to the eye, so sprites in one plane facing the
    // camera tie and fall back to the sequence.
    it.depth = glm::dot(s->transform()->position() - eye, forward);
    // Sorting order first, then the order of enabling, as ties.
    it.sequence = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s->sortingOrder) ^ 0x80000000u) << 32) +
                  (s->sequence() & 0xffffffffu);
    ++stats_.sprites;
  }
  if (const GfxSystem* gfx = GfxSystem::Of()) {
    std::uint64_t order = 0;
    for (const MeshRenderer* m : gfx->meshRenderers()) {
      // Counted before the skips, so hiding one mesh does not renumber the others.
      ++order;
      if (!m->isActiveAndEnabled() || !InMask(m->gameObject(), mask)) continue;
      const MeshShape shape = m->shape();
      if (shape != MeshShape::Quad && shape != MeshShape::Model) continue;
      Item it;
      it.world = m->transform()->localToWorldMatrix();
      if (shape == MeshShape::Model) {
        const Asset<Model> model = m->model();
        // DrawItem looks up positions without a bounds check, so a model for which Validate
        // reports something must not get past this line.
        if (!model || !model->Validate().empty()) continue;
        it.model = model.get();
      } else {
        // Bottom-left, bottom-right, top-right, top-left: DrawItem assigns texture coordinates and
        // DrawUprightQuad tests the shape by this order.
        const Vec3 local[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        for (int i = 0; i < 4; ++i) it.corners[i] = Vec3(it.world * Vec4(local[i], 1.0f));
      }
      if (const Material* mat = m->sharedMaterial()) {
        it.texture = mat->mainTexture.get();
        it.tint = mat->color;
        it.uvScale = mat->mainTextureScale;
        it.uvOffset = mat->mainTextureOffset;
        // A colour that is not quite opaque makes the mesh see-through even if the material is not
        // marked so.
        it.transparent = mat->transparent || mat->color.a < 0.999f;
      }
      // The fourth column of the world matrix is the object's position.
      it.depth = glm::dot(Vec3(it.world[3]) - eye, forward);
      it.sequence = order;
      items_.push_back(it);
      ++stats_.meshes;
    }
  }
}

// An item without a model is a quad with four world corners. It is first offered to
// DrawUprightQuad and split into triangles only if that declines. Models go through their index
// list, with positions in object space.
void CanvasCompositor::DrawItem(const Item& item, const Mat4& viewProj) {
  auto vertex = [&](const Vec3& world, Vec2 uv) {
    return Vertex{viewProj * Vec4(world, 1.0f), uv * item.uvScale + item.uvOffset};
  };
  if (!item.model) {
    Vec3 px[4];
    bool flat = true;
    for (int i = 0; i < 4; ++i) {
      const Vec4 clip = viewProj * Vec4(item.corners[i], 1.0f);
      // Equal w at all corners means there is no perspective across the quad, so texture
      // coordinates run evenly over the screen. A w near or below zero also rules out the quick
      // path, so the division below then yields values that are not used.
      if (clip.w < 1e-5f || std::abs(clip.w - (viewProj * Vec4(item.corners[0], 1.0f)).w) > 1e-5f) flat = false;
      const Vec3 ndc = Vec3(clip) / clip.w;
      px[i] = Vec3(viewport_.x + (ndc.x * 0.5f + 0.5f) * viewport_.z, viewport_.y + (ndc.y * 0.5f + 0.5f) * viewport_.w,
                   ndc.z);
    }
    if (flat && DrawUprightQuad(item, px, px[0].z)) return;
    const Vertex v[4] = {vertex(item.corners[0], {0, 0}), vertex(item.corners[1], {1, 0}),
                         vertex(item.corners[2], {1, 1}), vertex(item.corners[3], {0, 1})};
    // The two triangles share the diagonal from corner 0 to corner 2. The edge rule in
    // DrawTriangle gives a pixel exactly on it to one of them, so a see-through quad shows no
    // doubled line.
    DrawTriangle(v[0], v[1], v[2], item);
    DrawTriangle(v[0], v[2], v[3], item);
    return;
  }
  const Model& m = *item.model;
  const Mat4 mvp = viewProj * item.world;
  // An incomplete triangle at the end of the index list is left out.
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vertex v[3];
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t i = m.indices[t + static_cast<std::size_t>(k)];
      // Vertices beyond the end of the texture coordinates get (0, 0).
      const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0.0f);
      v[k] = Vertex{mvp * Vec4(m.positions[i], 1.0f), uv * item.uvScale + item.uvOffset};
    }
    DrawTriangle(v[0], v[1], v[2], item);
  }
}

// Projects the vertices to fixed-point window positions, then tests the pixel centres of the
// bounding box against the three edges. The edge values also serve as weights for depth and
// texture coordinates.
void CanvasCompositor::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Item& item) {
  // Triangles reaching behind the eye are left out (the flat scenes drawn here sit in front).
  constexpr float kMinW = 1e-5f;
  if (a.clip.w < kMinW || b.clip.w < kMinW || c.clip.w < kMinW) return;
  const Vertex* v[3] = {&a, &b, &c};
  std::int64_t fx[3], fy[3];
  float invW[3], zNdc[3];
  for (int i = 0; i < 3; ++i) {
    invW[i] = 1.0f / v[i]->clip.w;
    const float nx = v[i]->clip.x * invW[i], ny = v[i]->clip.y * invW[i];
    zNdc[i] = v[i]->clip.z * invW[i];
    // Window position with y up, in fixed point.
    const float px = viewport_.x + (nx * 0.5f + 0.5f) * viewport_.z;
    const float py = viewport_.y + (ny * 0.5f + 0.5f) * viewport_.w;
    // The limit keeps the integers below in range: 1e6 pixels is 2.56e8 in fixed point, and the
    // products of two differences stay under 3e17, far within 64 bits. A triangle with a vertex
    // beyond it is dropped whole.
    if (!std::isfinite(px) || !std::isfinite(py) || std::abs(px) > 1e6f || std::abs(py) > 1e6f) return;
    fx[i] = std::llround(px * kSub);
    fy[i] = std::llround(py * kSub);
  }
  // Twice the signed area in fixed-point units. Zero means the corners lie on a line; there is
  // nothing to fill, and the area is divided by later.
  std::int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fy[1] - fy[0]) * (fx[2] - fx[0]);
  if (area == 0) return;
  int i1 = 1, i2 = 2;
  // Both windings are drawn, so there is no back-face culling.
  if (area < 0) {  // counter-clockwise order for the edge tests below
    std::swap(i1, i2);
    area = -area;
  }
  // From here on corners are numbered in the new order; idx leads back to the original vertex for
  // w, depth and texture coordinates.
  const int idx[3] = {0, i1, i2};
  const std::int64_t X[3] = {fx[idx[0]], fx[idx[1]], fx[idx[2]]};
  const std::int64_t Y[3] = {fy[idx[0]], fy[idx[1]], fy[idx[2]]};

  const int vx0 = static_cast<int>(viewport_.x), vy0 = static_cast<int>(viewport_.y);
  const int vx1 = vx0 + static_cast<int>(viewport_.z), vy1 = vy0 + static_cast<int>(viewport_.w);
  const std::int64_t sub = 1 << kSubBits;
  // The shift rounds down for negative positions too, so the box does not lose a pixel on the left
  // or bottom. It is then cut to the viewport.
  const int minX = std::max(vx0, static_cast<int>(std::min({X[0], X[1], X[2]}) >> kSubBits));
  const int maxX = std::min(vx1 - 1, static_cast<int>(std::max({X[0], X[1], X[2]}) >> kSubBits));
  const int minY = std::max(vy0, static_cast<int>(std::min({Y[0], Y[1], Y[2]}) >> kSubBits));
  const int maxY = std::min(vy1 - 1, static_cast<int>(std::max({Y[0], Y[1], Y[2]}) >> kSubBits));
  if (minX > maxX || minY > maxY) return;

  // Edge k runs from vertex k+1 to k+2; E_k(p) > 0 inside. Top-left rule (y up): an edge owns the
  // pixels exactly on it when it is a left edge (going down) or a top edge (horizontal, going left).
  std::int64_t A[3], B[3], C[3], bias[3];
  // For the corners (0,0), (4,0), (0,4), edge 0 has A = -4, B = -4, C = 16. At (1,1) it gives 8,
  // and 8 of the doubled area 16 is 0.5, the weight of corner 0.
  for (int k = 0; k < 3; ++k) {
    const int p = (k + 1) % 3, q = (k + 2) % 3;
    A[k] = Y[p] - Y[q];
    B[k] = X[q] - X[p];
    C[k] = X[p] * Y[q] - X[q] * Y[p];
    const bool topLeft = (A[k] > 0) || (A[k] == 0 && B[k] < 0);
    // With whole numbers, adding -1 turns the later `>= 0` into `> 0`, which excludes pixels lying
    // exactly on the edge.
    bias[k] = topLeft ? 0 : -1;
  }
  const float invArea = 1.0f / static_cast<float>(area);
  const float w0 = invW[idx[0]], w1 = invW[idx[1]], w2 = invW[idx[2]];
  // Texture coordinates divided by w change linearly across the screen, while the coordinates
  // themselves do not. They are divided back by the interpolated 1 / w at each pixel. The depth
  // after the division by w is linear already.
  const Vec2 uv0 = v[idx[0]]->uv * w0, uv1 = v[idx[1]]->uv * w1, uv2 = v[idx[2]]->uv * w2;
  const float z0 = zNdc[idx[0]], z1 = zNdc[idx[1]], z2 = zNdc[idx[2]];
  const Vec4 tint = item.tint.ToVec4();
  const bool blend = item.transparent;

  for (int y = minY; y <= maxY; ++y) {
    // Half a pixel is added because coverage is decided at the pixel's centre.
    const std::int64_t py = static_cast<std::int64_t>(y) * sub + sub / 2;
    std::int64_t px = static_cast<std::int64_t>(minX) * sub + sub / 2;
    std::int64_t e[3];
    // Evaluated in full once per row; within the row a step to the right adds A * sub.
    for (int k = 0; k < 3; ++k) e[k] = A[k] * px + B[k] * py + C[k];
    // Colour rows are stored from the top, while the depth buffer counts rows from the bottom.
    // Both indices mean the same pixel.
    std::uint8_t* row = pixels_ + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) * 4;
    float* depthRow = depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = minX; x <= maxX; ++x, px += sub) {
      if (e[0] + bias[0] >= 0 && e[1] + bias[1] >= 0 && e[2] + bias[2] >= 0) {
        const float l0 = static_cast<float>(e[0]) * invArea, l1 = static_cast<float>(e[1]) * invArea;
        // Taken as the remainder so that the weights add up to 1.
        const float l2 = 1.0f - l0 - l1;
        const float z = l0 * z0 + l1 * z1 + l2 * z2;
        float& d = depthRow[x];
        // At equal depth an opaque pixel drawn earlier stays. The range test cuts at the near and
        // far planes pixel by pixel.
        if (z < d && z >= -1.0f && z <= 1.0f) {
          if (!blend) {
            d = z;
            opaqueDrawn_ = true;
            nearestOpaque_ = std::min(nearestOpaque_, z);
          }
          // Halfway on screen between w = 1 with u = 0 and w = 3 with u = 1, the sum for u is 1/6
          // and iw is 2/3, so u is 0.25: the nearer half fills more of the screen.
          const float iw = l0 * w0 + l1 * w1 + l2 * w2;
          Vec4 src = tint;
          if (item.texture && item.texture->width() > 0)
            src *= SampleBilinear(*item.texture, (l0 * uv0 + l1 * uv1 + l2 * uv2) / iw);
          std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
          if (blend) {
            const float sa = std::clamp(src.a, 0.0f, 1.0f);
            // The colour is mixed by the source alpha alone, and the alpha builds up separately,
            // so an opaque target stays opaque.
            const float da = static_cast<float>(p[3]) / 255.0f;
            for (int ch = 0; ch < 3; ++ch)
              p[ch] = ToByte(src[ch] * sa + static_cast<float>(p[ch]) / 255.0f * (1.0f - sa));
            p[3] = ToByte(sa + da * (1.0f - sa));
          } else {
            for (int ch = 0; ch < 4; ++ch) p[ch] = ToByte(src[ch]);
          }
          ++stats_.pixels;
        }
      }
      // Has to run for uncovered pixels as well, or the edge values would no longer belong to x.
      for (int k = 0; k < 3; ++k) e[k] += A[k] * sub;
    }
  }
}

// Draws an item whose corners form an upright rectangle in window pixels. True means the item is
// dealt with, even when nothing of it is visible; false means nothing was drawn and the caller has
// to use triangles.
bool CanvasCompositor::DrawUprightQuad(const Item& item, const Vec3 p[4], float depth) {
  // Corners bottom-left, bottom-right, top-right, top-left; upright and not mirrored.
  constexpr float kEps = 1e-3f;
  if (std::abs(p[0].y - p[1].y) > kEps || std::abs(p[2].y - p[3].y) > kEps || std::abs(p[1].x - p[2].x) > kEps ||
      std::abs(p[0].x - p[3].x) > kEps || p[1].x <= p[0].x || p[3].y <= p[0].y)
    return false;
  if (depth < -1.0f || depth > 1.0f) return true;  // outside the depth range: nothing shows
  const float x0 = p[0].x, x1 = p[1].x, y0 = p[0].y, y1 = p[3].y;
  // Pixels whose centres lie in [x0, x1) x [y0, y1), inside the viewport.
  const int vx0 = static_cast<int>(viewport_.x), vy0 = static_cast<int>(viewport_.y);
  const int vx1 = vx0 + static_cast<int>(viewport_.z), vy1 = vy0 + static_cast<int>(viewport_.w);
  // Rounds to the first pixel whose centre is not left of the edge: 2.3 gives 2 and 2.6 gives 3.
  // Quads that share an edge thus neither overlap nor leave a gap.
  const int qx0 = static_cast<int>(std::ceil(x0 - 0.5f)), qx1 = static_cast<int>(std::ceil(x1 - 0.5f));
  const int qy0 = static_cast<int>(std::ceil(y0 - 0.5f)), qy1 = static_cast<int>(std::ceil(y1 - 0.5f));
  // The q bounds are those of the whole quad and the c bounds the visible part. Positions in the
  // picture or stamp are counted from q, otherwise a quad cut off at the left would shift its
  // image.
  const int cx0 = std::max(qx0, vx0), cx1 = std::min(qx1, vx1), cy0 = std::max(qy0, vy0), cy1 = std::min(qy1, vy1);
  if (cx0 >= cx1 || cy0 >= cy1) return true;
  const int w = qx1 - qx0, h = qy1 - qy0;
  const int tint[4] = {static_cast<int>(std::clamp(item.tint.r, 0.0f, 1.0f) * 255.0f + 0.5f),
                       static_cast<int>(std::clamp(item.tint.g, 0.0f, 1.0f) * 255.0f + 0.5f),
                       static_cast<int>(std::clamp(item.tint.b, 0.0f, 1.0f) * 255.0f + 0.5f),
                       static_cast<int>(std::clamp(item.tint.a, 0.0f, 1.0f) * 255.0f + 0.5f)};
  const Texture* tex = item.texture && item.texture->width() > 0 ? item.texture : nullptr;
  // A picture that maps texel for pixel (the merged canvas on its base quad) is read directly.
  const std::uint8_t* direct = nullptr;
  int directX = 0, directY = 0;
  if (tex) {
    // Texels stepped over per pixel, and below the texel index at the first pixel's centre. A
    // 256-texel picture with uv scale 1 and offset 0 on a quad from 10 to 266 gives 1 and 0.
    const float texelsPerPixelX = item.uvScale.x * static_cast<float>(tex->width()) / (x1 - x0);
    const float texelsPerPixelY = item.uvScale.y * static_cast<float>(tex->height()) / (y1 - y0);
    const float startX = (item.uvOffset.x + item.uvScale.x * ((static_cast<float>(qx0) + 0.5f - x0) / (x1 - x0))) *
                             static_cast<float>(tex->width()) -
                         0.5f;
    const float startY = (item.uvOffset.y + item.uvScale.y * ((static_cast<float>(qy0) + 0.5f - y0) / (y1 - y0))) *
                             static_cast<float>(tex->height()) -
                         0.5f;
    if (std::abs(texelsPerPixelX - 1.0f) < 1e-4f && std::abs(texelsPerPixelY - 1.0f) < 1e-4f &&
        std::abs(startX - std::round(startX)) < 1e-3f && std::abs(startY - std::round(startY)) < 1e-3f) {
      directX = static_cast<int>(std::round(startX));
      directY = static_cast<int>(std::round(startY));
      // The direct path does no wrapping or clamping, so all texels of the full quad have to
      // exist. Otherwise the stamp is used, which samples properly at the border.
      if (directX >= 0 && directY >= 0 && directX + w <= tex->width() && directY + h <= tex->height())
        direct = tex->rgba().data();
    }
  }
  const bool blend = item.transparent;
  // In front of everything opaque drawn so far (a mark over the canvas base), no pixel can fail.
  const bool depthTest = opaqueDrawn_ && !(depth < nearestOpaque_);
  // Comes after depthTest has been worked out: set earlier, this quad's own depth would make it
  // count as not in front.
  if (!blend) nearestOpaque_ = std::min(nearestOpaque_, depth);
  // The stamp holds the tinted colour premultiplied by its alpha, and the alpha: a blend is then
  // three multiply-adds per pixel.
  const std::vector<std::uint16_t>* stamp = nullptr;
  // The stamp belongs to the cache and may be gone after the next call of Stamp, so the pointer is
  // used only within this quad.
  if (!direct) stamp = &Stamp(item, x0, y0, x1, y1, qx0, qy0, w, h, tint);
  for (int y = cy0; y < cy1; ++y) {
    std::uint8_t* row = pixels_ + (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_)) * 4;
    float* depthRow = depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    if (direct) {
      // Starts at the first visible pixel of the row. The texture's rows are stored from the top
      // as well, hence the flip.
      const std::uint8_t* src = direct + (static_cast<std::size_t>(tex->height() - 1 - (directY + y - qy0)) *
                                              static_cast<std::size_t>(tex->width()) +
                                          static_cast<std::size_t>(directX + cx0 - qx0)) *
                                             4;
      // With a white opaque tint and nothing to blend or test, the row is copied byte for byte,
      // alpha included. Depth is still filled in for the items that follow.
      if (!blend && !depthTest && tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255) {
        std::copy_n(src, static_cast<std::size_t>(cx1 - cx0) * 4, row + static_cast<std::size_t>(cx0) * 4);
        std::fill(depthRow + cx0, depthRow + cx1, depth);
        opaqueDrawn_ = true;
        stats_.pixels += cx1 - cx0;
        continue;
      }
      for (int x = cx0; x < cx1; ++x, src += 4) {
        if (depthTest && !(depth < depthRow[x])) continue;
        std::uint8_t* out = row + static_cast<std::size_t>(x) * 4;
        int c[4];
        // Both factors are at most 255, so the product stays within the range Div255 accepts: 128
        // * 128 = 16384 becomes 64.
        for (int k = 0; k < 4; ++k) c[k] = Div255(src[k] * tint[k]);
        if (!blend) {
          for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(c[k]);
          depthRow[x] = depth;
        } else if (c[3] > 0) {
          const int ia = 255 - c[3];
          // The weights c[3] and ia add up to 255, so the sum is at most 255 * 255 and is rounded
          // only once.
          for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(Div255(c[k] * c[3] + out[k] * ia));
          out[3] = static_cast<std::uint8_t>(c[3] + Div255(out[3] * ia));
        }
      }
      if (!blend) opaqueDrawn_ = true;
      // Counts the whole visible span, including pixels skipped by the depth test or for zero
      // alpha; DrawTriangle counts the ones it writes.
      stats_.pixels += cx1 - cx0;
      continue;
    }
    // Stamp rows run from the bottom up, so there is no flip here. The parts cut off by the
    // viewport are skipped.
    const std::uint16_t* src =
        stamp->data() +
        (static_cast<std::size_t>(y - qy0) * static_cast<std::size_t>(w) + static_cast<std::size_t>(cx0 - qx0)) * 4;
    std::uint8_t* out = row + static_cast<std::size_t>(cx0) * 4;
    // The common case for marks lying in front has a loop of its own without the depth comparison.
    if (blend && !depthTest) {
      for (int x = cx0; x < cx1; ++x, src += 4, out += 4) {
        const int a = src[3];
        if (a == 0) continue;
        const int ia = 255 - a;
        // The stamp's colour is already multiplied by alpha. Colour 200 at alpha 128 is stored as
        // 25600; over 100 the sum is 25600 + 100 * 127 = 38300, which gives 150.
        out[0] = static_cast<std::uint8_t>(Div255(src[0] + out[0] * ia));
        out[1] = static_cast<std::uint8_t>(Div255(src[1] + out[1] * ia));
        out[2] = static_cast<std::uint8_t>(Div255(src[2] + out[2] * ia));
        out[3] = static_cast<std::uint8_t>(a + Div255(out[3] * ia));
      }
    } else {
      for (int x = cx0; x < cx1; ++x, src += 4, out += 4) {
        if (depthTest && !(depth < depthRow[x])) continue;
        const int a = src[3];
        if (!blend) {
          // Opaque: the colour as it is (a premultiplied value over 255 is the colour again).
          for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(a > 0 ? (src[k] + a / 2) / a : 0);
          // Replaces the target's alpha instead of blending it, so an opaque item can leave a
          // see-through pixel in the target.
          out[3] = static_cast<std::uint8_t>(a);
          depthRow[x] = depth;
          continue;
        }
        // A fully see-through pixel would leave the target as it is, so the work is skipped.
        if (a == 0) continue;
        const int ia = 255 - a;
        for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(Div255(src[k] + out[k] * ia));
        out[3] = static_cast<std::uint8_t>(a + Div255(out[3] * ia));
      }
      if (!blend) opaqueDrawn_ = true;
    }
    stats_.pixels += cx1 - cx0;
  }
  return true;
}

// Returns the tinted picture of a quad at its pixel size, from the cache or newly sampled. Values
// are in fours: red, green and blue multiplied by alpha, then alpha. The reference holds until the
// next call, which may remove or move entries.
const std::vector<std::uint16_t>& CanvasCompositor::Stamp(const Item& item, float x0, float y0, float x1, float y1,
                                                          int px0, int py0, int w, int h, const int tint[4]) {
  // Sub-pixel offsets in quarters of a pixel: a stamp serves every mark within 1/8 px of it.
  auto q = [](float v) { return static_cast<int>(std::lround(v * 4.0f)); };
  const std::uint32_t packedTint = static_cast<std::uint32_t>(tint[0] | tint[1] << 8 | tint[2] << 16 | tint[3] << 24);
  // Offsets are taken from the quad's own first pixel, so equal marks at different places share a
  // stamp: starts of 10.3 and 57.2 lie 0.3 and 0.2 into their pixels, and both round to one
  // quarter. The texture's version is part of the key, so a changed version leads to a new stamp.
  const StampKey key{item.texture,
                     item.texture ? item.texture->version() : 0,
                     packedTint,
                     w,
                     h,
                     q(x0 - static_cast<float>(px0)),
                     q(y0 - static_cast<float>(py0)),
                     q(x1 - x0),
                     q(y1 - y0),
                     item.uvOffset.x,
                     item.uvOffset.y,
                     item.uvScale.x,
                     item.uvScale.y};
  for (const StampEntry& e : stamps_)
    if (e.key == key) return e.rgba;
  // The oldest entry goes, however recently it was used. Removing it before the new one is added
  // keeps the reference `e` valid.
  if (stamps_.size() >= 128) stamps_.erase(stamps_.begin());
  StampEntry& e = stamps_.emplace_back();
  e.key = key;
  e.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Uses the exact corners of the quad that first asked for the stamp. For a quad from 10.3 to
      // 14.3, pixel 10 has its centre 0.2 in, so fu is 0.05.
      const float fu = (static_cast<float>(px0 + x) + 0.5f - x0) / (x1 - x0);
      const float fv = (static_cast<float>(py0 + y) + 0.5f - y0) / (y1 - y0);
      const Vec4 t =
          item.texture ? SampleBilinear(*item.texture, item.uvOffset + item.uvScale * Vec2(fu, fv)) : Vec4(1.0f);
      int c[4];
      // The sample is rounded to a byte before tinting, so the tint is applied by the same integer
      // step as on the direct path.
      for (int k = 0; k < 4; ++k) c[k] = Div255(ToByte(t[k]) * tint[k]);
      std::uint16_t* out =
          &e.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      // At most 255 * 255 = 65025, which fits into 16 bits.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint16_t>(c[k] * c[3]);
      out[3] = static_cast<std::uint16_t>(c[3]);
    }
  }
  return e.rgba;
}

}  // namespace fw
