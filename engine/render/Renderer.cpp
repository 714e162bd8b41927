/*
 * Draws a RenderFrame with OpenGL in a fixed order: shadow map, opaque meshes, sky, transparent
 * meshes, world-space sprites, then UI. Meshes are sorted into groups and drawn as instances from
 * one shared buffer; sprites and UI are turned into triangles on the CPU, gathered into batches
 * and flushed once per pass. The passes share scratch vectors and GL state, so each one must
 * finish its draws before the next refills them. Textures and meshes are known outside by integer
 * ids, glyph atlases are baked on demand, and a current GL context is needed from creation to
 * destruction.
 */
#include "engine/render/Renderer.h"
#include "engine/render/RichText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/render/Gl.h"
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/gfx/Png.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Shaders.h"

namespace fw::render {
namespace {

constexpr std::size_t kMaxAtlases = 12;  // least recently used atlases beyond this are dropped
// Atlas heights are clamped to this range, which also bounds how many different atlases can exist:
// a request for 3 pixels shares the 6-pixel one.
constexpr int kMinTextPixels = 6;
constexpr int kMaxTextPixels = 256;
constexpr float kOverlayFontSize = 34.0f;
constexpr float kPi = 3.14159265358979f;
// Built-in shapes smaller than these across on screen (their bounds' diagonal) draw coarse, or
// tiny; a shadow caster smaller than kTinyBelowTexels across in the shadow map casts with its tiny
// mesh. A software rasteriser pays per triangle even for those that cover a pixel or none.
constexpr float kCoarseBelowPixels = 40.0f;
constexpr float kTinyBelowPixels = 16.0f;
constexpr float kTinyBelowTexels = 24.0f;

// A linked program with its uniform locations looked up once per name.
class Program {
 public:
  Program() = default;
  // Not copyable, because two owners of one id_ would both delete the GL program.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (id_) glDeleteProgram(id_);
  }

  // Compiles both stages and links them. On failure `error` holds the driver's log and the result
  // is false; a program that failed to link stays in id_ and is freed by the destructor.
  bool Build(const char* vertexBody, const char* fragmentBody, const char* name, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, name, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, name, error);
    if (!fs) {
      glDeleteShader(vs);
      return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it, and GL frees it together with the program, so
    // this can be done before the link result is known.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      error = std::string("shader program ") + name + " does not link: " + ProgramLog();
      return false;
    }
    return true;
  }

  void Use() const { glUseProgram(id_); }

  // Keyed by the literal's address: no string is built per call, and should one name come from two
  // addresses it merely gets two entries with the same location.
  GLint U(const char* uniform) {
    // A name the program does not use gives location -1, which is cached like any other; GL
    // silently ignores writes to it.
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
  }
  // The setters write to the program currently in use, so Use() must come before them.
  void Set(const char* u, float v) { glUniform1f(U(u), v); }
  void Set(const char* u, int v) { glUniform1i(U(u), v); }
  void Set(const char* u, const glm::vec2& v) { glUniform2fv(U(u), 1, glm::value_ptr(v)); }
  void Set(const char* u, const glm::vec3& v) { glUniform3fv(U(u), 1, glm::value_ptr(v)); }
  void Set(const char* u, const glm::vec4& v) { glUniform4fv(U(u), 1, glm::value_ptr(v)); }
  void Set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(U(u), 1, GL_FALSE, glm::value_ptr(m)); }
  void Set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(U(u), 1, GL_FALSE, glm::value_ptr(m)); }

 private:
  static GLuint Compile(GLenum type, const char* body, const char* name, std::string& error) {
    const std::string source = shaders::Source(body, kShaderDialect);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
      // The length can be 0 when the driver has no log; at least one character keeps data() a
      // valid place to write to.
      std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
      glGetShaderInfoLog(shader, len, nullptr, log.data());
      error = std::string("shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
              " does not compile: " + log;
      glDeleteShader(shader);
      return 0;
    }
    return shader;
  }

  std::string ProgramLog() const {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(id_, len, nullptr, log.data());
    return log;
  }

  GLuint id_ = 0;
  std::unordered_map<const char*, GLint> locations_;
};

// Holds plain GL names, so a copy refers to the same buffers. Ownership is by convention: whoever
// stores the mesh calls Release on it exactly once.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  // Where the vertex array's instance attributes point into the instance buffer (bytes), kept so a
  // draw re-points them only when its group starts elsewhere; none until the first draw.
  mutable std::optional<std::size_t> instanceBase;
  Bounds bounds;
  std::string name;
};

// The settings are kept so UpdateTexture can upload new pixels with the same filtering and
// wrapping.
struct Texture {
  GLuint gl = 0;
  int width = 0, height = 0;
  TextureSettings settings;
  std::string name;
};

// One baked font size on the GPU. lastUsed is the number of the frame that last asked for it, and
// Atlas() uses it to choose what to drop.
struct AtlasEntry {
  std::unique_ptr<GlyphAtlas> atlas;
  GLuint texture = 0;
  std::uint64_t lastUsed = 0;
};

struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

// What one instanced mesh draw needs per instance (attribute locations 3 to 13 of the mesh and
// depth programs).
struct MeshInstance {
  // Only vec4 members, so the struct is a plain run of attributes: 4 + 3 + 4 = 11 of them, 176
  // bytes, taking locations 3 to 13. A new member must be a vec4 too and needs a matching input in
  // the shaders.
  glm::vec4 model[4];   // columns
  glm::vec4 normal[3];  // the normal matrix's columns; w unused
  glm::vec4 color;
  glm::vec4 emission;   // a > 0.5: unlit
  glm::vec4 uvTransform;
  glm::vec4 shadow;     // x: shadow strength, y: cloth wave
};
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceVec4s = sizeof(MeshInstance) / sizeof(glm::vec4);
static_assert(kFirstInstanceAttribute + kInstanceVec4s <= 16, "GL 3.3 and ES 3.00 guarantee 16 attributes");

// One format for quads and glyphs, so both can share a buffer and a draw loop. local runs from 0
// to 1 across the uncut rect; fill is (on, amount, start angle, direction); clip is a min and max
// corner. Glyphs leave shape at zero.
struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec2 local;
  glm::vec4 fill;
  glm::vec4 clip;
  glm::vec4 shape{0.0f};  // rect width, height, corner radius (virtual units), gloss
};

// A run of consecutive vertices drawn with one texture and blend mode.
struct Batch {
  GLuint texture = 0;
  bool alphaTexture = false;
  BlendMode blend = BlendMode::Alpha;
  GLint first = 0;
  GLsizei count = 0;
};

// Appends a run of vertices, or extends the last batch when texture, kind and blending match and
// the run follows directly. Two white quads at vertices 0 and 6 become one batch of 12. Only the
// last batch is considered, since joining an earlier one would change the drawing order.
void AddBatch(std::vector<Batch>& batches, GLuint texture, bool alphaTexture, BlendMode blend,
              GLint first, GLsizei count) {
  if (count <= 0) return;
  if (!batches.empty()) {
    Batch& last = batches.back();
    if (last.texture == texture && last.alphaTexture == alphaTexture && last.blend == blend &&
        last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  batches.push_back({texture, alphaTexture, blend, first, count});
}

// Copies the mesh into new GL buffers and records the layout in its vertex array. The instance
// attributes are left out here; DrawInstances adds them at the first draw.
GpuMesh Upload(const MeshData& data) {
  GpuMesh m;
  m.bounds = data.bounds;
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding belongs to the bound vertex array, so this must come after
  // glBindVertexArray and before the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return m;
}

// An exact comparison, order of vertices and indices included. Bounds are not compared.
bool SameGeometry(const MeshData& a, const MeshData& b) {
  return a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
         std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), [](const Vertex& x, const Vertex& y) {
           return x.position == y.position && x.normal == y.normal && x.uv == y.uv;
         });
}

// GL ignores the name 0, so an empty or already released mesh does no harm here. The reset also
// clears instanceBase, which described the deleted vertex array.
void Release(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  m = {};
}

// Uploads RGBA rows given top to bottom so that the image's top lands at v = 1, matching the
// meshes' UVs (v = 0 at the bottom of a face).
void UploadRgba(GLuint tex, int width, int height, const std::vector<std::uint8_t>& rgba,
                const TextureSettings& s) {
  // The copy reverses the rows: of three, row 0 lands in row 2 and row 1 stays. GL takes the first
  // row as v = 0, which puts the last row given at the bottom.
  const auto row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const GLint mag = s.linear ? GL_LINEAR : GL_NEAREST;
  // A mipmap filter is chosen only when levels are generated below; without them the texture would
  // be incomplete and could not be sampled properly.
  const GLint min = s.mipmaps ? (s.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = s.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (s.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

// The default particle: a white dot with a soft edge.
std::vector<std::uint8_t> SoftDot(int size) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The half pixel samples at pixel centres, mapping 0..size to -1..1, so the dot is
      // symmetrical.
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      // Alpha is a to the power 1.5, softer at the rim than a straight ramp: halfway out, a = 0.5
      // gives 0.354, stored as 90. The corners lie further than 1 from the centre and are clamped
      // to 0.
      p[3] = static_cast<std::uint8_t>(std::lround(std::sqrt(a) * a * 255.0f));
    }
  }
  return px;
}

// An unclipped item gets a box as large as floats allow instead of a separate flag, so clipped and
// unclipped items share one vertex format and can share a batch.
glm::vec4 ClipOf(bool clip, const Rect& r) {
  if (!clip) {
    const float big = std::numeric_limits<float>::max();
    return {-big, -big, big, big};
  }
  return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// Turns points around `centre` by `degrees` anticlockwise as seen on screen (virtual units, Y down).
class ScreenRotation {
 public:
  ScreenRotation(float degrees, glm::vec2 centre)
      : on_(degrees != 0.0f), cos_(std::cos(glm::radians(degrees))), sin_(std::sin(glm::radians(degrees))),
        centre_(centre) {}
  glm::vec2 operator()(glm::vec2 p) const {
    // Unrotated points come back exactly as given, with no rounding from the subtraction and
    // addition.
    if (!on_) return p;
    const glm::vec2 d = p - centre_;
    // With Y down, the signs are the reverse of the textbook ones. A point 10 to the right of the
    // centre, turned by 90 degrees, ends at (0, -10), which is above it.
    return centre_ + glm::vec2(d.x * cos_ + d.y * sin_, -d.x * sin_ + d.y * cos_);
  }

 private:
  bool on_;
  float cos_, sin_;
  glm::vec2 centre_;
};

// The six planes of a view-projection's clip volume, for rejecting boxes wholly outside it.
class Frustum {
 public:
  // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each bound
  // becomes a sum or difference of matrix rows: x >= -w is (r3 + r0) · p >= 0. glm indexes by
  // column first, hence m[column][row]. The planes are not normalised, as only the sign of the
  // result is used.
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  }
  // False only when the box lies entirely on the outer side of one plane.
  bool Touches(const Bounds& b) const {
    for (const glm::vec4& p : planes_) {
      // The corner furthest along the plane's normal. If even that one is behind the plane, the
      // whole box is. A box near a corner of the view can pass all six tests and still be
      // invisible, which only costs a draw.
      const glm::vec3 far(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
  }

 private:
  std::array<glm::vec4, 6> planes_;
};

// A NaN position from the scene must not break the sort's ordering (std::sort needs a strict one).
float SortKey(float depth) { return std::isfinite(depth) ? depth : 0.0f; }

// A negative determinant means an odd number of flipped axes: scale (-1, 1, 1) is mirrored, (-1,
// -1, 1) is merely a rotation.
bool Mirrored(const glm::mat4& world) { return glm::determinant(glm::mat3(world)) < 0.0f; }

// The small tolerance keeps a product of colours that rounds just under 1 in the opaque path,
// where meshes can be grouped and write depth.
bool Transparent(const Material& m) {
  return m.transparent || m.color.a * m.tint.a < 0.999f;
}

}  // namespace

struct Renderer::Impl {
  RendererSettings settings;
  Program mesh, depth, sky, sprite, ui;
  // Indexed by the BuiltinMesh value, so the enum's order and kBuiltinMeshCount must agree.
  std::array<GpuMesh, kBuiltinMeshCount> builtins;
  // Each shape's stand-ins: coarse (the shadow pass's, and small ones on screen), tiny (a few pixels
  // or texels across). A stand-in with the geometry of a mesh already made is that mesh, so draws of
  // a box at any size share one call.
  std::array<const GpuMesh*, kBuiltinMeshCount> coarseBuiltins{}, tinyBuiltins{};
  std::vector<GpuMesh> standIns;  // the stand-ins that are meshes of their own
  float pixelsPerRadian = 0.0f;  // this frame's screen height over the view angle; 0: no coarse meshes
  std::map<int, GpuMesh> meshes;
  // Ids start at 1 because 0 in a draw means a built-in shape, and they are not handed out again
  // after a mesh is destroyed.
  int nextMesh = 1;
  std::map<int, Texture> textures;
  // The same scheme as for meshes; texture id 0 stands for the default of each use.
  int nextTexture = 1;
  GLuint white = 0, dot = 0;
  GLuint shadowFbo = 0, shadowDepth = 0;
  int shadowSize = 0;
  float shadowTexelWorld = 0.0f;  // world units one shadow-map texel covers this frame
  GLuint emptyVao = 0;
  GLuint spriteVao = 0, spriteVbo = 0;
  GLuint uiVao = 0, uiVbo = 0;
  // Per-frame scratch, kept between frames so a steady frame allocates nothing.
  std::vector<SpriteVertex> spriteVertices;
  std::vector<UiVertex> uiVertices;
  // Shared by the sprite and UI passes, each of which clears it first and flushes before it
  // returns.
  std::vector<Batch> batches;
  // Filled by the shadow pass and then again by the mesh pass; positions in it are the instance
  // numbers given to DrawInstances.
  std::vector<MeshInstance> instances;
  DrawOrder drawOrder;
  // Which triangles reach the shadow map: both sides, or only front faces with clockwise or
  // anticlockwise winding.
  enum class CasterFaces : std::uint8_t { Both, FrontCw, FrontCcw };
  struct Caster {
    const GpuMesh* mesh;
    CasterFaces faces;
    std::size_t index;  // in RenderFrame::meshes
  };
  std::vector<Caster> casters;
  GLuint instanceVbo = 0;
  std::vector<std::pair<float, std::size_t>> depthOrder;  // (depth, index): sorted without a buffer
  std::vector<glm::vec3> ribbonLeft, ribbonRight;
  std::vector<float> ribbonU;
  struct UiItem {
    int order;
    int kind;  // 0 quad, 1 text: quads first among equal orders
    std::size_t index;
  };
  std::vector<UiItem> uiItems;
  TextLayout layout;
  std::string richPlain;  // a label's text without its markup, and the style of each character
  std::vector<RichStyle> richStyles;
  std::shared_ptr<Font> font;
  std::map<int, AtlasEntry> atlases;
  // Raised at the start of Draw and compared with AtlasEntry::lastUsed.
  std::uint64_t frameNumber = 0;
  FrameStats stats;
  VirtualScreen screen;
  std::string overlay;
  // Ids already reported as unknown, so a bad id in a steady scene logs one line and not one per
  // frame.
  std::set<int> warnedMeshes, warnedTextures;

  explicit Impl(const RendererSettings& s) : settings(s), screen(s.virtualScreen) {}
  ~Impl();

  bool Init(std::string& error);
  const GpuMesh* MeshFor(const MeshDraw& d);
  // The caster's mesh in the shadow pass: a built-in's coarse one, its tiny one when it is small
  // in the shadow map; null when there is none.
  const GpuMesh* ShadowMeshFor(const MeshDraw& d, const GpuMesh& full);
  // The built-in shape's coarse mesh when the draw is small on screen, else `full`.
  const GpuMesh* SizedMesh(const MeshDraw& d, const GpuMesh& full, const Bounds& world, const Camera& cam);
  void UploadInstances();
  // Draws instances [first, first + count) of the uploaded list with the bound program.
  void DrawInstances(const GpuMesh& m, std::size_t first, std::size_t count);
  GLuint TextureFor(int id, GLuint fallback);
  AtlasEntry* Atlas(int pixelHeight);
  int UiPixelHeight(float fontSize) const;

  void Draw(const RenderFrame& frame, glm::ivec2 size);
  bool ShadowMatrix(const RenderFrame& frame, glm::mat4& out);
  void ShadowPass(const RenderFrame& frame, const glm::mat4& lightViewProj);
  void SkyPass(const Camera& cam, const glm::mat4& viewProj);
  void MeshPass(const RenderFrame& frame, const glm::mat4& viewProj, const glm::mat4& lightViewProj,
                bool shadowsOn);
  void SpritePass(const RenderFrame& frame, const glm::mat4& viewProj);
  void UiPass(const RenderFrame& frame);
  void AddUiQuad(const UiQuad& q);
  void AddUiText(const UiText& t);
  void FlushSprites(const glm::mat4& viewProj);
  void FlushUi();
  void DrawArrays(GLint first, GLsizei count, int& categoryCounter);
};

// Needs the GL context still current. Names that Init never created are 0 and are ignored, so this
// also cleans up after an Init that stopped halfway.
Renderer::Impl::~Impl() {
  for (GpuMesh& m : builtins) Release(m);
  for (GpuMesh& m : standIns) Release(m);
  for (auto& [id, m] : meshes) Release(m);
  for (auto& [id, t] : textures) glDeleteTextures(1, &t.gl);
  for (auto& [px, a] : atlases) glDeleteTextures(1, &a.texture);
  glDeleteTextures(1, &white);
  glDeleteTextures(1, &dot);
  glDeleteTextures(1, &shadowDepth);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteVertexArrays(1, &emptyVao);
  glDeleteVertexArrays(1, &spriteVao);
  glDeleteBuffers(1, &spriteVbo);
  glDeleteVertexArrays(1, &uiVao);
  glDeleteBuffers(1, &uiVbo);
  glDeleteBuffers(1, &instanceVbo);
}

// Builds the programs, built-in meshes, default textures, shadow target and vertex layouts.
// Returns false with `error` set at the first failure, and the destructor then frees what exists.
// A missing font is not a failure: the renderer works without text.
bool Renderer::Impl::Init(std::string& error) {
  if (!mesh.Build(shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error) ||
      !depth.Build(shaders::kDepthVertex, shaders::kDepthFragment, "depth", error) ||
      !sky.Build(shaders::kSkyVertex, shaders::kSkyFragment, "sky", error) ||
      !sprite.Build(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite", error) ||
      !ui.Build(shaders::kUiVertex, shaders::kUiFragment, "ui", error)) {
    return false;
  }
  // Each mesh uploaded so far with its source data, needed only while looking for duplicates.
  std::vector<std::pair<MeshData, const GpuMesh*>> made;
  for (std::size_t i = 0; i < builtins.size(); ++i) {
    MeshData data = MeshBuilder::Builtin(static_cast<BuiltinMesh>(i));
    builtins[i] = Upload(data);
    made.emplace_back(std::move(data), &builtins[i]);
  }
  standIns.reserve(2 * builtins.size());  // the pointers into it stay valid
  auto shared = [&](MeshData data) {
    for (const auto& [other, gpu] : made) {
      if (SameGeometry(data, other)) return gpu;
    }
    const GpuMesh* gpu = &standIns.emplace_back(Upload(data));
    made.emplace_back(std::move(data), gpu);
    return gpu;
  };
  for (std::size_t i = 0; i < builtins.size(); ++i) {
    coarseBuiltins[i] = shared(MeshBuilder::BuiltinCoarse(static_cast<BuiltinMesh>(i)));
    tinyBuiltins[i] = shared(MeshBuilder::BuiltinTiny(static_cast<BuiltinMesh>(i)));
  }

  const TextureSettings plain{true, false, false};
  glGenTextures(1, &white);
  UploadRgba(white, 1, 1, {255, 255, 255, 255}, plain);
  glGenTextures(1, &dot);
  UploadRgba(dot, 64, 64, SoftDot(64), TextureSettings{true, false, true});

  // The clamp keeps a mistaken setting from asking for an empty or enormous texture. The member
  // holds the clamped value, and the viewport and texel size are worked out from it.
  shadowSize = std::clamp(settings.shadowMapSize, 256, 8192);
  glGenTextures(1, &shadowDepth);
  glBindTexture(GL_TEXTURE_2D, shadowDepth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // In this mode a shadow lookup returns the outcome of comparing a reference depth with the
  // stored one, not the depth itself. With linear filtering, neighbouring outcomes can be blended,
  // which softens the edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading colour are both switched off; desktop GL
  // may otherwise call the framebuffer incomplete. The array form of the call exists in ES 3.00 as
  // well.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "shadow map framebuffer is incomplete";
    return false;
  }

  // Core GL demands a bound vertex array even for a draw without attributes, as the sky triangle
  // is.
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);

  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  {
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  }
  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  {
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const struct {
      GLint size;
      std::size_t offset;
    } attrs[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, uv)},
                 {4, offsetof(UiVertex, color)},    {2, offsetof(UiVertex, local)},
                 {4, offsetof(UiVertex, fill)},     {4, offsetof(UiVertex, clip)},
                 {4, offsetof(UiVertex, shape)}};
    // Attribute i is entry i of the table, so the table's order is the UI vertex shader's location
    // order.
    for (GLuint i = 0; i < 7; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(attrs[i].offset));
    }
  }
  glBindVertexArray(0);

  font = Font::Load(settings.fontPath);
  if (!font) Log::Warning("Renderer: no font, text will not be drawn");
  // Setup calls above are not checked one by one; an error in any of them is still pending here
  // and makes Init fail.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

const GpuMesh* Renderer::Impl::SizedMesh(const MeshDraw& d, const GpuMesh& full, const Bounds& world,
                                         const Camera& cam) {
  if (d.model != 0 || pixelsPerRadian <= 0.0f) return &full;
  // A round shape a few dozen pixels across shows no facets of the coarse mesh, at a quarter of the
  // triangles: crowds of small figures cost what they show.
  const float distance = std::max(glm::length(world.Center() - cam.position), cam.nearPlane);
  // Angular size times pixels per radian. A unit box (diagonal 1.73) in a 1080-pixel, 60-degree
  // view, where a radian is about 935 pixels, measures 81 pixels at distance 20 and stays full, 32
  // at distance 50 and draws coarse, and 15 at distance 110 and draws tiny.
  const float pixels = glm::length(world.Size()) / distance * pixelsPerRadian;
  const auto shape = static_cast<std::size_t>(d.shape);
  if (pixels >= kCoarseBelowPixels) return &full;
  return pixels >= kTinyBelowPixels ? coarseBuiltins[shape] : tinyBuiltins[shape];
}

// Relies on shadowTexelWorld, which ShadowMatrix sets earlier in the same frame. A unit box with a
// diagonal of 1.73 covers 35 texels of 0.05 and casts with the coarse mesh; with texels of 0.1 it
// covers 17 and casts with the tiny one.
const GpuMesh* Renderer::Impl::ShadowMeshFor(const MeshDraw& d, const GpuMesh& full) {
  if (d.model != 0) return &full;
  const auto shape = static_cast<std::size_t>(d.shape);
  if (shadowTexelWorld <= 0.0f) return coarseBuiltins[shape];
  const float texels = glm::length(MeshBuilder::TransformBounds(full.bounds, d.world).Size()) / shadowTexelWorld;
  return texels >= kTinyBelowTexels ? coarseBuiltins[shape] : tinyBuiltins[shape];
}

// Replaces the whole buffer, so draws from the previous list must already be issued. The buffer
// keeps its name, which is why the attribute pointers remembered in the vertex arrays still hold
// after an upload.
void Renderer::Impl::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
               instances.empty() ? nullptr : instances.data(), GL_STREAM_DRAW);
}

// Expects the program in use and the range to lie inside the list last uploaded. Leaves the mesh's
// vertex array bound.
void Renderer::Impl::DrawInstances(const GpuMesh& m, std::size_t first, std::size_t count) {
  if (count == 0) return;
  glBindVertexArray(m.vao);
  // No base instance in GL 3.3 / ES 3.00: the instance attributes point at the group instead. Their
  // enables and divisors stay in the vertex array, set once; in a browser each call is a trip
  // through the page's WebGL layer.
  const std::size_t base = first * sizeof(MeshInstance);
  // An empty optional differs from any number, so the first draw gets in here too. For first = 10
  // the base is 10 * 176 = 1760 bytes; later draws of this mesh from the same place skip the loop.
  if (m.instanceBase != base) {
    // glVertexAttribPointer remembers the buffer bound at the moment of the call, so the instance
    // buffer has to be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const bool firstUse = !m.instanceBase.has_value();
    for (GLuint a = 0; a < kInstanceVec4s; ++a) {
      const GLuint location = kFirstInstanceAttribute + a;
      if (firstUse) {
        glEnableVertexAttribArray(location);
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
      }
      glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(MeshInstance)),
                            reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
    }
    m.instanceBase = base;
  }
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.triangles += m.indexCount / 3 * static_cast<int>(count);
}

// Finds the full-detail mesh of a draw: a built-in for model 0, otherwise one made by CreateMesh.
// Null for an unknown id or a shape value out of range, and callers then leave the draw out.
const GpuMesh* Renderer::Impl::MeshFor(const MeshDraw& d) {
  if (d.model == 0) {
    const auto i = static_cast<std::size_t>(d.shape);
    return i < builtins.size() ? &builtins[i] : nullptr;
  }
  auto it = meshes.find(d.model);
  if (it != meshes.end()) return &it->second;
  if (warnedMeshes.insert(d.model).second) {
    Log::Warning("Renderer: unknown mesh id " + std::to_string(d.model) + "; not drawn");
  }
  return nullptr;
}

// Id 0 and unknown ids both give the caller's fallback, but only the unknown ones are logged.
// Meshes pass white, particles the soft dot, and the sky 0 so that it can tell there is no
// panorama.
GLuint Renderer::Impl::TextureFor(int id, GLuint fallback) {
  if (id == 0) return fallback;
  auto it = textures.find(id);
  if (it != textures.end()) return it->second.gl;
  if (warnedTextures.insert(id).second) {
    Log::Warning("Renderer: unknown texture id " + std::to_string(id) + "; drawn untextured");
  }
  return fallback;
}

// Returns the atlas for a text height, baking and uploading it on first use. Null when there is no
// font or baking fails. The pointer stays valid while its entry is in the map, and an entry used
// in the current frame is not evicted.
AtlasEntry* Renderer::Impl::Atlas(int pixelHeight) {
  if (!font) return nullptr;
  pixelHeight = std::clamp(pixelHeight, kMinTextPixels, kMaxTextPixels);
  auto it = atlases.find(pixelHeight);
  if (it == atlases.end()) {
    // When all twelve were used in this very frame nothing is dropped and the map grows past the
    // limit for now. Later misses then drop at most one atlas each.
    if (atlases.size() >= kMaxAtlases) {
      auto oldest = std::min_element(atlases.begin(), atlases.end(), [](const auto& a, const auto& b) {
        return a.second.lastUsed < b.second.lastUsed;
      });
      // Never drop one this frame already drew with: its texture is still referenced by batches.
      if (oldest->second.lastUsed < frameNumber) {
        glDeleteTextures(1, &oldest->second.texture);
        atlases.erase(oldest);
      }
    }
    AtlasEntry entry;
    entry.atlas = GlyphAtlas::Bake(font, pixelHeight);
    if (!entry.atlas) return nullptr;
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    // Atlas rows are one byte a pixel, so a width not divisible by 4 would be read skewed with
    // GL's default alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, entry.atlas->Width(), entry.atlas->Height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, entry.atlas->Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    it = atlases.emplace(pixelHeight, std::move(entry)).first;
  }
  // Set for hits and new atlases alike; this is what protects the entry from eviction until the
  // next frame.
  it->second.lastUsed = frameNumber;
  return &it->second;
}

// Text is baked at the size it covers on screen, so glyphs stay sharp at any window size.
int Renderer::Impl::UiPixelHeight(float fontSize) const {
  // A font size of 48 at a screen scale of 0.5 asks for 24 pixels. Rounding to whole pixels also
  // lets nearly equal sizes share an atlas.
  return static_cast<int>(std::lround(fontSize * screen.Scale()));
}

// The caller names a second counter to raise besides the total; passes without one of their own
// hand in a dummy.
void Renderer::Impl::DrawArrays(GLint first, GLsizei count, int& categoryCounter) {
  glDrawArrays(GL_TRIANGLES, first, count);
  ++stats.drawCalls;
  ++categoryCounter;
  stats.triangles += count / 3;
}

// Draws one frame into the framebuffer that is bound on entry. The passes follow one another in a
// fixed order, because each builds on the depth and colour left by those before it.
void Renderer::Impl::Draw(const RenderFrame& frame, glm::ivec2 size) {
  ++frameNumber;
  stats = {};
  // A minimised window can report a size of 0, which would divide by zero in the aspect.
  size = glm::max(size, glm::ivec2(1));
  GLint target = 0;
  // The caller may have bound a render texture. The target is remembered because the shadow pass
  // binds its own framebuffer, and the virtual screen follows only the window, so input mapping is
  // not disturbed by off-screen draws.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  if (target == 0) screen.SetWindowSize(size.x, size.y);

  const Camera& cam = frame.camera;
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  const glm::mat4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
  // Screen height over the height of the view at distance 1: 1080 pixels at 60 degrees give 1080 /
  // (2 * 0.577), about 935.
  pixelsPerRadian = cam.projection == Projection::Perspective
                        ? static_cast<float>(size.y) / (2.0f * std::tan(glm::radians(cam.fovY) * 0.5f))
                        : 0.0f;

  glm::mat4 lightViewProj(1.0f);
  // With shadows off, ShadowMatrix is not run and the light matrix stays the identity. It also
  // returns false when nothing casts, and the shadow pass is left out then too.
  const bool shadowsOn = frame.light.shadows && ShadowMatrix(frame, lightViewProj);
  if (shadowsOn) {
    ShadowPass(frame, lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  }

  glViewport(0, 0, size.x, size.y);
  // Clearing obeys the scissor and the write masks, so leftovers from earlier drawing must be
  // undone before glClear or parts of the old picture would survive.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Meshes come first because they write the depth that sprites are tested against; the UI ignores
  // depth and goes over both.
  MeshPass(frame, viewProj, lightViewProj, shadowsOn);
  SpritePass(frame, viewProj);
  UiPass(frame);

  glBindVertexArray(0);
  glUseProgram(0);
  // Asking for errors can make the CPU wait for the driver, so it is done once every
  // kGlErrorCheckFrames frames, starting with the first. An interval of 60 checks frames 1, 61 and
  // so on; the second modulo makes an interval of 1 check each frame, as 0 equals 0.
  if (frameNumber % kGlErrorCheckFrames != 1 % kGlErrorCheckFrames) return;
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    static bool warned = false;  // one line, not one per frame
    if (!warned) Log::Error("Renderer: OpenGL error " + std::to_string(err) + " while drawing");
    warned = true;
  }
}

// Fits an orthographic light view around the region that shadows should cover and also sets
// shadowTexelWorld. False when the region is to be fitted and no mesh casts.
bool Renderer::Impl::ShadowMatrix(const RenderFrame& frame, glm::mat4& out) {
  const DirectionalLight& light = frame.light;
  Bounds b;
  // Only x decides whether bounds were given; the defaults of 1 and -1 mean they were not.
  if (light.shadowBoundsMin.x <= light.shadowBoundsMax.x) {
    b = {light.shadowBoundsMin, light.shadowBoundsMax};
  } else {
    bool any = false;
    for (const MeshDraw& d : frame.meshes) {
      if (!d.material.castShadows) continue;
      const GpuMesh* m = MeshFor(d);
      if (!m) continue;
      const Bounds wb = MeshBuilder::TransformBounds(m->bounds, d.world);
      // The first caster replaces the bounds instead of joining them, so the starting value of b
      // does not matter.
      b.min = any ? glm::min(b.min, wb.min) : wb.min;
      b.max = any ? glm::max(b.max, wb.max) : wb.max;
      any = true;
    }
    if (!any) return false;
  }
  glm::vec3 dir = light.direction;
  // A zero direction cannot be normalised; straight down takes its place, as in MeshPass, so
  // shading and shadows agree.
  if (glm::dot(dir, dir) < 1e-8f) dir = glm::vec3(0.0f, -1.0f, 0.0f);
  dir = glm::normalize(dir);
  const glm::vec3 center = b.Center();
  // Half the diagonal is the radius of a sphere around the box. The lower limit keeps a flat or
  // point-sized region from producing an empty projection.
  const float radius = std::max(glm::length(b.Size()) * 0.5f, 0.5f);
  // For a nearly vertical light, world up would be parallel to the view direction and the light's
  // basis would collapse, so Z takes over.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  // The eye stands two radii before the centre, so the box lies between one and three radii in
  // front of it. With a radius of 7, its depths fall within 7 to 21, all positive.
  const glm::mat4 view = glm::lookAtLH(center - dir * (radius * 2.0f), center, up);
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose min or max for each axis, which visits all eight corners.
    const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                           (i & 4) ? b.max.z : b.min.z);
    const glm::vec3 p = glm::vec3(view * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float margin = radius * 0.02f;
  // The longer side of the fitted region over the map's resolution, with 4% allowed for the
  // margins: 20 units in a 2048 map give 20.8 / 2048, about 0.01 units a texel. Caster detail and
  // the shadow lookup offset depend on it.
  shadowTexelWorld = std::max(hi.x - lo.x, hi.y - lo.y) * (1.0f + 0.04f) / static_cast<float>(shadowSize);
  out = glm::orthoLH_NO(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin,
                        std::max(lo.z - margin, 0.01f), hi.z + margin) * view;
  return true;
}

void Renderer::Impl::ShadowPass(const RenderFrame& frame, const glm::mat4& lightViewProj) {
  // Casters by mesh and faces, one instanced call each; coarse built-ins stand in for the round ones.
  casters.clear();
  // The view frustum is not consulted here: an object off screen can still throw its shadow into
  // the picture.
  for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    if (!d.material.castShadows) continue;
    // Mostly see-through things (fading effects) cast nothing.
    if (d.material.color.a * d.material.tint.a < 0.5f) continue;
    const GpuMesh* full = MeshFor(d);
    if (!full) continue;
    // A closed built-in's nearest faces towards the light are its front faces, so its back faces
    // change nothing in the map and are culled; open ones (planes, quads, models) draw both.
    const bool closed = d.model == 0 && d.shape != BuiltinMesh::Plane && d.shape != BuiltinMesh::Quad;
    // Unmirrored meshes wind clockwise on their front. A mirroring transform reverses that, so the
    // front face has to be swapped or culling would remove the wrong side.
    const CasterFaces faces = !closed             ? CasterFaces::Both
                              : Mirrored(d.world) ? CasterFaces::FrontCcw
                                                  : CasterFaces::FrontCw;
    casters.push_back({ShadowMeshFor(d, *full), faces, i});
  }
  // Brings equal mesh and face settings together so that each run becomes one call. The order of
  // the mesh addresses has no meaning of its own; the index only makes the result definite.
  std::sort(casters.begin(), casters.end(), [](const Caster& a, const Caster& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.faces != b.faces) return a.faces < b.faces;
    return a.index < b.index;
  });
  instances.clear();
  // Instances are appended in the sorted order, so position n in casters is instance n in the
  // buffer.
  for (const Caster& c : casters) {
    MeshInstance& in = instances.emplace_back();
    const glm::mat4& w = frame.meshes[c.index].world;
    for (int k = 0; k < 4; ++k) in.model[k] = w[k];
  }
  UploadInstances();

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  // Needed before the clear, since glClear leaves depth alone while depth writes are off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // A slope-scaled offset keeps lit faces from shadowing themselves (acne).
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glCullFace(GL_BACK);
  depth.Use();
  depth.Set("uLightViewProj", lightViewProj);
  // Finds each run of equal mesh and faces and draws it at once: casters A A B become calls with
  // (first, count) of (0, 2) and (2, 1).
  for (std::size_t first = 0; first < casters.size();) {
    const Caster& c = casters[first];
    std::size_t end = first + 1;
    while (end < casters.size() && casters[end].mesh == c.mesh && casters[end].faces == c.faces) ++end;
    if (c.faces == CasterFaces::Both) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(c.faces == CasterFaces::FrontCcw ? GL_CCW : GL_CW);
    }
    DrawInstances(*c.mesh, first, end - first);
    ++stats.shadowDrawCalls;
    first = end;
  }
  // Back to the state the later passes start from: clockwise fronts, no culling, no offset.
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Impl::SkyPass(const Camera& cam, const glm::mat4& viewProj) {
  // At the far plane behind what is already drawn: only the pixels nothing covers are shaded.
  glEnable(GL_DEPTH_TEST);
  // The cleared depth is exactly the far value, and so is the sky's; a strict less-than test would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  sky.Use();
  sky.Set("uInvViewProj", glm::inverse(viewProj));
  sky.Set("uTop", cam.skyTop);
  sky.Set("uHorizon", cam.skyHorizon);
  sky.Set("uBottom", cam.skyBottom);
  sky.Set("uOrtho", cam.projection == Projection::Orthographic ? 1.0f : 0.0f);
  // With 0 as the fallback, an unknown panorama id ends up showing the gradient.
  const GLuint skyTexture = TextureFor(cam.skyTexture, 0);
  sky.Set("uHasSkyTexture", skyTexture != 0 ? 1.0f : 0.0f);
  sky.Set("uSkyTint", cam.skyTint);
  glActiveTexture(GL_TEXTURE0);
  // White is bound when there is no panorama, so the sampler still has a complete texture behind
  // it.
  glBindTexture(GL_TEXTURE_2D, skyTexture != 0 ? skyTexture : white);
  sky.Set("uSkyTexture", 0);
  glBindVertexArray(emptyVao);
  int unused = 0;
  // One triangle without any vertex data. The call counts in the totals, but the sky has no
  // counter of its own.
  DrawArrays(0, 3, unused);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Culls and sorts the meshes, uploads all instances at once, then draws opaque groups, sky and
// transparent meshes in that order. The shadow map must already be filled when shadowsOn is true.
void Renderer::Impl::MeshPass(const RenderFrame& frame, const glm::mat4& viewProj,
                              const glm::mat4& lightViewProj, bool shadowsOn) {
  const Camera& cam = frame.camera;
  const DirectionalLight& light = frame.light;
  const glm::vec3 forward = cam.Forward();
  const Frustum frustum(viewProj);

  // Opaque meshes grouped into instanced calls, front to back (see DrawOrder); transparent ones
  // far to near, one call each.
  drawOrder.Clear();
  for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    const GpuMesh* m = MeshFor(d);
    if (!m) continue;
    const Bounds wb = MeshBuilder::TransformBounds(m->bounds, d.world);
    // Off screen: not drawn here (it may still cast a shadow into view, so the shadow pass keeps it).
    if (!frustum.Touches(wb)) {
      ++stats.culled;
      continue;
    }
    if (Transparent(d.material)) {
      // Sorted by the depth of the object's origin along the view direction, not by its bounds.
      // Transparent meshes keep full detail, as they do not go through SizedMesh.
      drawOrder.AddTransparent(glm::dot(glm::vec3(d.world[3]) - cam.position, forward), i);
    } else {
      const float centre = glm::dot(wb.Center() - cam.position, forward);
      // Mesh, texture and mirroring are what a draw call cannot change between instances, so they
      // go along as the item's key; half the diagonal stands for the object's extent in depth.
      drawOrder.AddOpaque({SizedMesh(d, *m, wb, cam), TextureFor(d.material.texture, white), Mirrored(d.world),
                           DrawOrder::Depth(centre, glm::length(wb.Size()) * 0.5f), i});
    }
  }
  drawOrder.Sort();

  instances.clear();
  auto add = [&](const MeshDraw& d) {
    const Material& mat = d.material;
    MeshInstance& in = instances.emplace_back();
    for (int c = 0; c < 4; ++c) in.model[c] = d.world[c];
    // The inverse transpose keeps normals perpendicular under uneven scaling: with scale (2, 1, 1)
    // a normal's x must shrink to half, where the plain matrix would double it.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.world)));
    for (int c = 0; c < 3; ++c) in.normal[c] = glm::vec4(normal[c], 0.0f);
    in.color = mat.color * mat.tint;
    in.emission = glm::vec4(mat.emission, mat.unlit ? 1.0f : 0.0f);
    in.uvTransform = glm::vec4(mat.textureScale, mat.textureOffset);
    // A strength of 0 switches shadows off for this instance alone, so receivers and non-receivers
    // can stay in one call.
    in.shadow = glm::vec4(shadowsOn && mat.receiveShadows ? light.shadowStrength : 0.0f, mat.wave, 0.0f, 0.0f);
  };
  // Opaque items first, transparent ones after them. The draws below count on this: group
  // positions index the opaque part, and transparent mesh i is instance opaque().size() + i.
  for (const DrawItem& item : drawOrder.opaque()) add(frame.meshes[item.index]);
  for (std::size_t index : drawOrder.transparent()) add(frame.meshes[index]);
  UploadInstances();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  mesh.Use();
  mesh.Set("uViewProj", viewProj);
  mesh.Set("uLightViewProj", lightViewProj);
  glm::vec3 dir = glm::dot(light.direction, light.direction) > 1e-8f ? glm::normalize(light.direction)
                                                                      : glm::vec3(0.0f, -1.0f, 0.0f);
  // The light stores the way it travels, while shading wants the way back to it.
  mesh.Set("uToLight", -dir);
  mesh.Set("uLightColor", light.color * light.intensity);
  mesh.Set("uAmbient", light.ambient);
  mesh.Set("uGroundAmbient", light.groundAmbient);
  mesh.Set("uFogColor", light.fogColor);
  mesh.Set("uFogDensity", light.fogDensity);
  mesh.Set("uCameraPos", frame.camera.position);
  mesh.Set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(shadowSize)));
  // One and a half texels in world units, so the offset grows with a coarser map: texels of 0.01
  // give 0.015.
  mesh.Set("uShadowNormalOffset", shadowsOn ? shadowTexelWorld * 1.5f : 0.0f);
  // Wrapped so the float keeps its precision in long sessions (a whole number of wave periods).
  mesh.Set("uTime", std::fmod(frame.time, 2.0f * 3.14159265f * 100.0f));
  mesh.Set("uTexture", 0);
  mesh.Set("uShadowMap", 1);
  // The shadow map sits on unit 1 for the whole pass. Unit 0 must be active again afterwards,
  // because the texture binds below go to whichever unit is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowDepth);
  glActiveTexture(GL_TEXTURE0);

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawGroup& g : drawOrder.groups()) {
    // The first item speaks for its group, as the mesh, texture and mirroring used here are shared
    // by the whole of it.
    const DrawItem& k = drawOrder.opaque()[g.first];
    // A mirrored transform turns the winding around; keep culling the faces that point away.
    glFrontFace(k.mirrored ? GL_CCW : GL_CW);
    glBindTexture(GL_TEXTURE_2D, k.texture);
    DrawInstances(*static_cast<const GpuMesh*>(k.mesh), g.first, g.count);
  }
  glFrontFace(GL_CW);
  // The sky goes in after the opaque meshes, which save it the covered pixels, and before the
  // transparent ones, which write no depth and would otherwise be painted over.
  if (cam.clear == ClearMode::Sky) {
    SkyPass(cam, viewProj);
    // The sky pass changed the program and turned culling off, so both are restored for the
    // transparent meshes.
    mesh.Use();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  }
  glEnable(GL_BLEND);
  // Colour blends by alpha, while alpha itself adds up as coverage: 0.5 over an opaque 1 gives 0.5
  // + 1 * 0.5 = 1, so an opaque target stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent meshes are tested against depth but do not write it, so one cannot hide another
  // that is drawn later.
  glDepthMask(GL_FALSE);
  const std::vector<std::size_t>& far = drawOrder.transparent();
  for (std::size_t i = 0; i < far.size(); ++i) {
    const MeshDraw& d = frame.meshes[far[i]];
    glFrontFace(Mirrored(d.world) ? GL_CCW : GL_CW);
    glBindTexture(GL_TEXTURE_2D, TextureFor(d.material.texture, white));
    // MeshFor cannot be null here, since the loop that filled the order left out draws without a
    // mesh.
    DrawInstances(*MeshFor(d), drawOrder.opaque().size() + i, 1);
  }
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
  stats.meshes += static_cast<int>(instances.size());
}

// Turns ribbons, then billboards, then world texts into triangles in world space and flushes them
// together. The order between these three kinds is fixed, not by depth; only billboards are sorted
// among themselves.
void Renderer::Impl::SpritePass(const RenderFrame& frame, const glm::mat4& viewProj) {
  const Camera& cam = frame.camera;
  const glm::vec3 right = cam.Right();
  const glm::vec3 up = cam.Up();
  const glm::vec3 forward = cam.Forward();
  spriteVertices.clear();
  batches.clear();

  auto quad = [&](const glm::vec3 corners[4], const glm::vec2 uvs[4], const glm::vec4& color) {
    // corners: bottom-left, bottom-right, top-right, top-left
    for (int i : {0, 1, 2, 0, 2, 3}) spriteVertices.push_back({corners[i], uvs[i], color});
  };

  // Ribbons: each point gets a side vector across the strip, perpendicular to the path and to
  // the view direction, so the strip always shows its face.
  for (const Ribbon& r : frame.trails) {
    const std::span<const RibbonPoint> points = frame.PointsOf(r);
    if (points.size() < 2) continue;
    const GLint first = static_cast<GLint>(spriteVertices.size());
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
      total += glm::length(points[i].position - points[i - 1].position);
    }
    // All points in one place: there is no direction for the strip, and the division for u would
    // be by zero.
    if (total <= 0.0f) continue;
    std::vector<glm::vec3>& left = ribbonLeft;
    std::vector<glm::vec3>& rightSide = ribbonRight;
    std::vector<float>& u = ribbonU;
    left.resize(points.size());
    rightSide.resize(points.size());
    u.resize(points.size());
    // Used until a usable side is found, and afterwards holds the last good one. Where neighbours
    // coincide or the path runs straight at the camera the cross product vanishes, and the strip
    // keeps its previous side.
    glm::vec3 lastSide = right;
    float run = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const glm::vec3 p = points[i].position;
      // The direction at a point runs from its neighbour before to the one after, which smooths
      // the bends; the two ends use themselves in place of the missing neighbour.
      const glm::vec3 prev = points[i > 0 ? i - 1 : i].position;
      const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i].position;
      if (i > 0) run += glm::length(p - prev);
      // Measured by distance, not by point number, so unevenly spaced points do not stretch the
      // texture: points at 0, 1 and 4 units get u of 0, 0.25 and 1.
      u[i] = run / total;
      const glm::vec3 toCamera =
          cam.projection == Projection::Orthographic ? -forward : cam.position - p;
      glm::vec3 side = glm::cross(next - prev, toCamera);
      if (glm::dot(side, side) > 1e-12f) lastSide = glm::normalize(side);
      const float half = points[i].width * 0.5f;
      left[i] = p - lastSide * half;
      rightSide[i] = p + lastSide * half;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const RibbonPoint& a = points[i];
      const RibbonPoint& b = points[i + 1];
      // Neighbouring segments use the same left and right points, so the strip has no gaps at its
      // bends.
      const SpriteVertex v[6] = {
          {left[i], {u[i], 0.0f}, a.color},         {left[i + 1], {u[i + 1], 0.0f}, b.color},
          {rightSide[i + 1], {u[i + 1], 1.0f}, b.color}, {left[i], {u[i], 0.0f}, a.color},
          {rightSide[i + 1], {u[i + 1], 1.0f}, b.color}, {rightSide[i], {u[i], 1.0f}, a.color}};
      spriteVertices.insert(spriteVertices.end(), std::begin(v), std::end(v));
    }
    AddBatch(batches, TextureFor(r.texture, white), false, r.blend, first,
             static_cast<GLsizei>(spriteVertices.size()) - first);
  }

  // Billboards far to near, so overlapping alpha-blended particles mix in the right order.
  depthOrder.clear();
  for (std::size_t i = 0; i < frame.particles.size(); ++i) {
    depthOrder.emplace_back(SortKey(glm::dot(frame.particles[i].position - cam.position, forward)), i);
  }
  std::sort(depthOrder.begin(), depthOrder.end(), [](const auto& a, const auto& b) {
    // Equal depths fall back to the index, so particles at the same distance do not swap places
    // from frame to frame.
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  const glm::vec2 unitUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& [key, index] : depthOrder) {
    const Billboard* b = &frame.particles[index];
    if (b->color.a <= 0.0f || b->size <= 0.0f) continue;
    const float a = glm::radians(b->rotation);
    // The camera's axes turned by the angle and scaled to half the size. For 90 degrees r becomes
    // up and u becomes minus right, an anticlockwise turn on screen.
    const glm::vec3 r = (right * std::cos(a) + up * std::sin(a)) * (b->size * 0.5f);
    const glm::vec3 u = (up * std::cos(a) - right * std::sin(a)) * (b->size * 0.5f);
    const glm::vec3 corners[4] = {b->position - r - u, b->position + r - u, b->position + r + u,
                                  b->position - r + u};
    const GLint first = static_cast<GLint>(spriteVertices.size());
    quad(corners, unitUv, b->color);
    AddBatch(batches, TextureFor(b->texture, dot), false, b->blend, first, 6);
  }

  // World texts: laid out in atlas pixels, then scaled so one line is `size` world units tall.
  for (const WorldText& t : frame.worldTexts) {
    if (t.text.empty() || t.color.a <= 0.0f) continue;
    AtlasEntry* atlas = Atlas(settings.worldTextPixelHeight);
    // The height is the same for all world texts, so if this one gets no atlas none of the others
    // would.
    if (!atlas) break;
    TextLayoutOptions opt;
    opt.fontSize = static_cast<float>(atlas->atlas->PixelHeight());
    opt.align = t.align;
    opt.wrap = false;
    // The empty rect at the origin makes the alignment work around a single point, which becomes
    // the text's world position.
    layout.Rebuild(*atlas->atlas, t.text, Rect{}, opt);
    if (layout.lineHeight <= 0.0f) continue;
    // World units per layout unit: size 0.5 with a line height of 64 gives 0.0078, so a glyph 32
    // wide covers 0.25 units.
    const float k = t.size / layout.lineHeight;
    const GLint first = static_cast<GLint>(spriteVertices.size());
    for (const PlacedGlyph& g : layout.glyphs) {
      // Layout Y grows downwards, hence the minus in front of up.
      auto at = [&](float x, float y) { return t.position + right * (x * k) - up * (y * k); };
      const Rect& q = g.quad;
      const glm::vec3 corners[4] = {at(q.x, q.y + q.h), at(q.x + q.w, q.y + q.h), at(q.x + q.w, q.y),
                                    at(q.x, q.y)};
      const glm::vec2 uvs[4] = {{g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, g.uv0};
      quad(corners, uvs, t.color);
    }
    stats.glyphs += static_cast<int>(layout.glyphs.size());
    AddBatch(batches, atlas->texture, true, BlendMode::Alpha, first,
             static_cast<GLsizei>(spriteVertices.size()) - first);
  }
  FlushSprites(viewProj);
}

// Uploads the collected vertices once and draws the batches in the order they were added, so later
// sprites blend over earlier ones. Reads spriteVertices and batches as SpritePass left them.
void Renderer::Impl::FlushSprites(const glm::mat4& viewProj) {
  if (spriteVertices.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);  // tested against meshes, but effects never hide each other
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  sprite.Use();
  sprite.Set("uViewProj", viewProj);
  sprite.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices.size() * sizeof(SpriteVertex)),
               spriteVertices.data(), GL_STREAM_DRAW);
  int unused = 0;
  for (const Batch& b : batches) {
    if (b.blend == BlendMode::Additive) {
      // Additive light raises the colour and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    sprite.Set("uAlphaTexture", b.alphaTexture ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    DrawArrays(b.first, b.count, unused);
  }
  glDepthMask(GL_TRUE);
}

// Turns one quad into two triangles: first the fill cuts the rect, then the corners are rotated.
// Invisible and empty quads add nothing, which also keeps the divisions by width and height below
// away from zero.
void Renderer::Impl::AddUiQuad(const UiQuad& q) {
  if (q.color.a <= 0.0f || q.rect.w <= 0.0f || q.rect.h <= 0.0f) return;
  float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
  // Without a fill method the amount is ignored, even if it is 0.
  if (q.fill == FillMethod::None) amount = 1.0f;
  if (amount <= 0.0f) return;
  Rect r = q.rect;
  Rect uv = q.uv;
  // Linear fills cut the rect and its texture part alike, so the sprite is revealed, not squashed.
  if (q.fill == FillMethod::Horizontal) {
    // Filling from the right moves the left edge: a rect 100 wide at amount 0.25 starts 75 further
    // right and is 25 wide, and its uv moves by three quarters too. Filling from the left only
    // shortens the width.
    if (q.fillOrigin == FillOrigin::Right) {
      r.x += r.w * (1.0f - amount);
      uv.x += uv.w * (1.0f - amount);
    }
    r.w *= amount;
    uv.w *= amount;
  } else if (q.fill == FillMethod::Vertical) {
    // Y grows downwards, so a fill from the bottom has to move the top edge down; one from the top
    // keeps it.
    if (q.fillOrigin == FillOrigin::Bottom) {
      r.y += r.h * (1.0f - amount);
      uv.y += uv.h * (1.0f - amount);
    }
    r.h *= amount;
    uv.h *= amount;
  }
  glm::vec4 fill(0.0f);
  // A full circle hides nothing, so it goes without the fill and looks like an ordinary quad to
  // the shader.
  if (q.fill == FillMethod::Radial360 && amount < 1.0f) {
    float start = 0.0f;  // clockwise from straight up
    switch (q.fillOrigin) {
      case FillOrigin::Top: start = 0.0f; break;
      case FillOrigin::Right: start = 0.5f * kPi; break;
      case FillOrigin::Bottom: start = kPi; break;
      case FillOrigin::Left: start = 1.5f * kPi; break;
    }
    fill = glm::vec4(1.0f, amount, start, q.fillClockwise ? 1.0f : -1.0f);
  }
  // Textures are stored with the image's top at v = 1 (see UploadRgba); uv rects count from the top.
  const float u0 = uv.x, u1 = uv.x + uv.w;
  // A uv rect covering the upper half of the image, y 0 and h 0.5, gives v0 = 1 and v1 = 0.5.
  const float v0 = 1.0f - uv.y, v1 = 1.0f - (uv.y + uv.h);
  // Local coordinates span the whole (uncut) rect, so a radial fill turns around the sprite centre.
  auto local = [&](float x, float y) {
    return glm::vec2((x - q.rect.x) / q.rect.w, (y - q.rect.y) / q.rect.h);
  };
  const glm::vec4 clip = ClipOf(q.clip, q.clipRect);
  // The pivot is the centre of the uncut rect, so a half-filled bar turns about the same point as
  // a full one.
  const ScreenRotation turn(q.rotation, {q.rect.x + q.rect.w * 0.5f, q.rect.y + q.rect.h * 0.5f});
  // A radius above half the shorter side would make opposite corners overlap: on a 100x40 quad, 50
  // becomes 20. The size is that of the uncut rect, matching the local coordinates.
  const glm::vec4 shape(q.rect.w, q.rect.h, std::clamp(q.cornerRadius, 0.0f, 0.5f * std::min(q.rect.w, q.rect.h)),
                        q.gloss);
  const UiVertex tl{turn({r.x, r.y}), {u0, v0}, q.color, local(r.x, r.y), fill, clip, shape};
  const UiVertex tr{turn({r.x + r.w, r.y}), {u1, v0}, q.color, local(r.x + r.w, r.y), fill, clip, shape};
  const UiVertex br{turn({r.x + r.w, r.y + r.h}), {u1, v1}, q.color, local(r.x + r.w, r.y + r.h), fill, clip, shape};
  const UiVertex bl{turn({r.x, r.y + r.h}), {u0, v1}, q.color, local(r.x, r.y + r.h), fill, clip, shape};
  const GLint first = static_cast<GLint>(uiVertices.size());
  uiVertices.insert(uiVertices.end(), {tl, tr, br, tl, br, bl});
  AddBatch(batches, TextureFor(q.texture, white), false, BlendMode::Alpha, first, 6);
}

// Lays out one text at its virtual font size with an atlas baked for its size on screen, and
// appends its shadow and glyphs as quads. Uses the shared layout and markup buffers, so their
// contents last only until the next text.
void Renderer::Impl::AddUiText(const UiText& t) {
  if (t.text.empty() || t.color.a <= 0.0f || t.fontSize <= 0.0f) return;
  AtlasEntry* atlas = Atlas(UiPixelHeight(t.fontSize));
  if (!atlas) return;
  TextLayoutOptions opt;
  opt.fontSize = t.fontSize;
  opt.align = t.align;
  opt.wrap = t.wrap;
  opt.lineSpacing = t.lineSpacing;
  // Markup (<b>, <color=…>) is drawn, not shown: the layout gets the text without its tags.
  const bool rich = RichText::Parse(t.text, t.color, richPlain, richStyles);
  layout.Rebuild(*atlas->atlas, rich ? std::string_view(richPlain) : t.text, t.rect, opt);
  const glm::vec4 clip = ClipOf(t.clip, t.clipRect);
  // The glyphs turn as one block around the rect's centre, not each around its own.
  const ScreenRotation turn(t.rotation, {t.rect.x + t.rect.w * 0.5f, t.rect.y + t.rect.h * 0.5f});
  const GLint first = static_cast<GLint>(uiVertices.size());
  // Bold is the glyph drawn twice, a little apart: one font serves both weights.
  const float boldOffset = std::max(1.0f, t.fontSize * 0.045f);
  // The shadow: every glyph once more, dark and a little down and right, under the text.
  if (t.shadowOffset > 0.0f && t.shadowAlpha > 0.0f) {
    // The shadow fades with the text, as its alpha is a share of the text's: 0.8 with a
    // shadowAlpha of 0.5 gives 0.4.
    const glm::vec4 shade(0.0f, 0.0f, 0.0f, t.color.a * t.shadowAlpha);
    // All shadows go in before any glyph, so the shadow of one letter cannot fall on the letter
    // before it.
    for (const PlacedGlyph& g : layout.glyphs) {
      const Rect q{g.quad.x + t.shadowOffset, g.quad.y + t.shadowOffset, g.quad.w, g.quad.h};
      const UiVertex tl{turn({q.x, q.y}), g.uv0, shade, {0, 0}, glm::vec4(0.0f), clip};
      const UiVertex tr{turn({q.x + q.w, q.y}), {g.uv1.x, g.uv0.y}, shade, {1, 0}, glm::vec4(0.0f), clip};
      const UiVertex br{turn({q.x + q.w, q.y + q.h}), g.uv1, shade, {1, 1}, glm::vec4(0.0f), clip};
      const UiVertex bl{turn({q.x, q.y + q.h}), {g.uv0.x, g.uv1.y}, shade, {0, 1}, glm::vec4(0.0f), clip};
      uiVertices.insert(uiVertices.end(), {tl, tr, br, tl, br, bl});
    }
  }
  for (const PlacedGlyph& g : layout.glyphs) {
    glm::vec4 color = t.color;
    bool bold = false;
    // charIndex counts in the text without markup, which is how richStyles is indexed. A glyph
    // outside that range keeps the text's own colour and is not bold.
    if (rich && g.charIndex >= 0 && static_cast<std::size_t>(g.charIndex) < richStyles.size()) {
      color = richStyles[static_cast<std::size_t>(g.charIndex)].color;
      bold = richStyles[static_cast<std::size_t>(g.charIndex)].bold;
    }
    // The second copy is shifted by boldOffset, 2.16 units at font size 48. The shift comes before
    // the rotation, so it follows the line of text.
    for (int pass = 0; pass < (bold ? 2 : 1); ++pass) {
      const float dx = pass == 0 ? 0.0f : boldOffset;
      const Rect q{g.quad.x + dx, g.quad.y, g.quad.w, g.quad.h};
      const UiVertex tl{turn({q.x, q.y}), g.uv0, color, {0, 0}, glm::vec4(0.0f), clip};
      const UiVertex tr{turn({q.x + q.w, q.y}), {g.uv1.x, g.uv0.y}, color, {1, 0}, glm::vec4(0.0f), clip};
      const UiVertex br{turn({q.x + q.w, q.y + q.h}), g.uv1, color, {1, 1}, glm::vec4(0.0f), clip};
      const UiVertex bl{turn({q.x, q.y + q.h}), {g.uv0.x, g.uv1.y}, color, {0, 1}, glm::vec4(0.0f), clip};
      uiVertices.insert(uiVertices.end(), {tl, tr, br, tl, br, bl});
    }
  }
  // Counts glyphs as laid out; shadow and bold copies are not included, though their triangles
  // are.
  stats.glyphs += static_cast<int>(layout.glyphs.size());
  // The shadow and the text share one atlas and so form a single batch, with the shadow's vertices
  // first.
  AddBatch(batches, atlas->texture, true, BlendMode::Alpha, first,
           static_cast<GLsizei>(uiVertices.size()) - first);
}

// Merges quads and texts into one drawing order, turns them into vertices and flushes them. The
// debug overlay is added after the sorted items, so it lies above them whatever their order values
// are.
void Renderer::Impl::UiPass(const RenderFrame& frame) {
  uiVertices.clear();
  batches.clear();
  std::vector<UiItem>& items = uiItems;
  items.clear();
  // Items refer to the frame by index, which keeps the sort from moving the much larger quad and
  // text records.
  for (std::size_t i = 0; i < frame.ui.size(); ++i) items.push_back({frame.ui[i].order, 0, i});
  for (std::size_t i = 0; i < frame.uiTexts.size(); ++i) items.push_back({frame.uiTexts[i].order, 1, i});
  // The index breaks ties, so this is the stable order without std::stable_sort's buffer.
  std::sort(items.begin(), items.end(), [](const UiItem& a, const UiItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.index < b.index;
  });
  for (const UiItem& it : items) {
    if (it.kind == 0) {
      AddUiQuad(frame.ui[it.index]);
    } else {
      AddUiText(frame.uiTexts[it.index]);
    }
  }
  if (!overlay.empty()) {
    const Rect v = screen.VisibleRect();
    UiText text;
    text.text = overlay;
    text.fontSize = kOverlayFontSize;
    text.rect = {v.x + 24.0f, v.y + 24.0f, v.w - 48.0f, v.h - 48.0f};
    text.wrap = false;
    text.color = glm::vec4(1.0f, 1.0f, 0.6f, 1.0f);
    // The text is laid out once here just to measure it, because its dark backing must be added
    // before it. AddUiText then lays it out again to draw it.
    if (AtlasEntry* atlas = Atlas(UiPixelHeight(text.fontSize))) {
      TextLayoutOptions opt;
      opt.fontSize = text.fontSize;
      opt.wrap = false;
      layout.Rebuild(*atlas->atlas, text.text, text.rect, opt);
      UiQuad back;
      back.rect = {layout.bounds.x - 12.0f, layout.bounds.y - 8.0f, layout.bounds.w + 24.0f,
                   layout.bounds.h + 16.0f};
      back.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.6f);
      AddUiQuad(back);
    }
    AddUiText(text);
  }
  FlushUi();
}

// Draws the UI batches in vertex order without a depth test, so what was added later covers what
// came before. The vertices are in virtual units, and screen.Projection() maps them to the target.
void Renderer::Impl::FlushUi() {
  if (uiVertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ui.Use();
  ui.Set("uProjection", screen.Projection());
  ui.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
               uiVertices.data(), GL_STREAM_DRAW);
  for (const Batch& b : batches) {
    ui.Set("uAlphaTexture", b.alphaTexture ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    DrawArrays(b.first, b.count, stats.uiDrawCalls);
  }
  glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl is a complete type only in this file, and unique_ptr needs that to
// delete it.
Renderer::~Renderer() = default;

// Returns null with `error` set when setup fails; the half-built Impl is destroyed on the way out
// and frees its GL objects.
std::unique_ptr<Renderer> Renderer::Create(const RendererSettings& settings, std::string& error) {
  auto impl = std::make_unique<Impl>(settings);
  if (!impl->Init(error)) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Returns a new id, or 0 when the size is not positive or the buffer is too small; a 2x2 image
// needs 16 bytes and extra ones are ignored. The size is computed in size_t so that large images
// do not overflow int. Since 0 means the default texture, a failed result can be used in a draw.
int Renderer::CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgba,
                            const TextureSettings& settings, const std::string& name) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Renderer: texture " + name + " has " + std::to_string(rgba.size()) +
               " bytes for " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    return 0;
  }
  Texture t;
  t.width = width;
  t.height = height;
  t.settings = settings;
  t.name = name;
  glGenTextures(1, &t.gl);
  UploadRgba(t.gl, width, height, rgba, settings);
  const int id = impl_->nextTexture++;
  impl_->textures.emplace(id, t);
  return id;
}

int Renderer::LoadTexture(const std::string& pngPath, const TextureSettings& settings) {
  PngImage image;
  if (std::string error; !Png::ReadFile(pngPath, image, &error)) {
    Log::Error("Renderer: cannot load a texture: " + error);
    return 0;
  }
  // The path serves as the name, so FindTexture with the same path finds it. Loading a path twice
  // makes two textures.
  return CreateTexture(image.width, image.height, image.rgba, settings, pngPath);
}

// Replaces the pixels under the same id and GL name, so materials that use the id show the new
// image. The size may change; filtering and wrapping stay as created. On bad input the old image
// is kept.
bool Renderer::UpdateTexture(int id, int width, int height, const std::vector<std::uint8_t>& rgba) {
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) {
    Log::Error("Renderer: UpdateTexture on unknown texture id " + std::to_string(id));
    return false;
  }
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Renderer: UpdateTexture " + std::to_string(id) + ": pixel buffer too small");
    return false;
  }
  UploadRgba(it->second.gl, width, height, rgba, it->second.settings);
  it->second.width = width;
  it->second.height = height;
  return true;
}

// An unknown id is ignored. Draws that still use a destroyed id get their fallback texture and one
// warning.
void Renderer::DestroyTexture(int id) {
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) return;
  glDeleteTextures(1, &it->second.gl);
  impl_->textures.erase(it);
}

// Searches all textures in rising id order, so among equal names the oldest wins. 0 means not
// found.
int Renderer::FindTexture(const std::string& name) const {
  for (const auto& [id, t] : impl_->textures) {
    if (t.name == name) return id;
  }
  return 0;
}

unsigned Renderer::GlTexture(int id) const {
  auto it = impl_->textures.find(id);
  return it == impl_->textures.end() ? 0u : it->second.gl;
}

glm::ivec2 Renderer::TextureSize(int id) const {
  auto it = impl_->textures.find(id);
  return it == impl_->textures.end() ? glm::ivec2(0) : glm::ivec2(it->second.width, it->second.height);
}

// Checks the data before upload, because an index beyond the vertices would make the GPU read
// outside the buffer. Returns 0 on malformed data, which in a MeshDraw selects the built-in shape
// instead.
int Renderer::CreateMesh(const MeshData& mesh, const std::string& name) {
  const bool indicesValid = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                        [&](std::uint32_t i) { return i < mesh.vertices.size(); });
  if (mesh.vertices.empty() || mesh.indices.size() % 3 != 0 || !indicesValid) {
    Log::Error("Renderer: mesh " + name + " is malformed (needs vertices and whole triangles of valid indices)");
    return 0;
  }
  GpuMesh m = Upload(mesh);
  m.name = name;
  // Equal corners are taken to mean that no bounds were given, so they are worked out from the
  // vertices. Culling and the shadow fit depend on them.
  if (m.bounds.min == m.bounds.max) m.bounds = MeshBuilder::ComputeBounds(mesh.vertices);
  const int id = impl_->nextMesh++;
  impl_->meshes.emplace(id, m);
  return id;
}

// Frees the mesh's GL objects before dropping the entry, since GpuMesh does not do so itself. An
// unknown id is ignored.
void Renderer::DestroyMesh(int id) {
  auto it = impl_->meshes.find(id);
  if (it == impl_->meshes.end()) return;
  Release(it->second);
  impl_->meshes.erase(it);
}

int Renderer::FindMesh(const std::string& name) const {
  for (const auto& [id, m] : impl_->meshes) {
    if (m.name == name) return id;
  }
  return 0;
}

void Renderer::Draw(const RenderFrame& frame, glm::ivec2 drawableSize) { impl_->Draw(frame, drawableSize); }
// A reference to the live counters: the next Draw resets and refills them, so copy what must be
// kept.
const FrameStats& Renderer::Stats() const { return impl_->stats; }
const VirtualScreen& Renderer::Screen() const { return impl_->screen; }
// Copies the characters, so the view need not outlive the call. An empty text turns the overlay
// off.
void Renderer::SetOverlay(std::string_view text) { impl_->overlay.assign(text); }

// Measures a text the way AddUiText draws it, with the same atlas size, options and markup, so the
// two must be changed together. It may bake an atlas and so needs the GL context. Without an atlas
// the layout is empty. The buffers are local, which leaves the frame's scratch untouched.
TextLayout Renderer::LayoutUiText(const UiText& text) {
  AtlasEntry* atlas = impl_->Atlas(impl_->UiPixelHeight(text.fontSize));
  if (!atlas) return {};
  TextLayoutOptions opt;
  opt.fontSize = text.fontSize;
  opt.align = text.align;
  opt.wrap = text.wrap;
  opt.lineSpacing = text.lineSpacing;
  std::string plain;
  std::vector<RichStyle> styles;
  const bool rich = RichText::Parse(text.text, text.color, plain, styles);
  return TextLayout::Build(*atlas->atlas, rich ? std::string_view(plain) : text.text, text.rect, opt);
}

}  // namespace fw::render
