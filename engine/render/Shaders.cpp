/*
 * Holds the GLSL text of the renderer's programs as vertex and fragment pairs for meshes, shadow
 * depth, sky, sprites and UI. Source puts the version line in front of a body, so one text serves
 * both desktop GL and GL ES. The depth pair draws from the light's view with the same matrix name
 * the mesh pair uses to look up shadows. Vertex buffers must follow the fixed attribute locations,
 * and outputs and inputs are matched by name within a pair.
 */
#include "engine/render/Shaders.h"

namespace fw::render::shaders {

// GLSL ES demands #version on the very first line, and the bodies open with a line break, so the
// version has to be added here. The precision lines in the bodies are needed by ES and have no
// effect on desktop.
std::string Source(const char* body, Dialect dialect) {
  return std::string(dialect == Dialect::Es ? "#version 300 es\n" : "#version 330 core\n") + body;
}

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance (one draw call draws every instance of a mesh with one texture).
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;  // the normal matrix, by columns
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;     // rgb added after lighting; a > 0.5: unlit
layout(location = 12) in vec4 iUvTransform;  // xy scale, zw offset
layout(location = 13) in vec4 iShadow;       // x: shadow strength (0: receives none), y: cloth wave
uniform mat4 uViewProj;
uniform float uTime;
uniform mat4 uLightViewProj;
uniform vec3 uToLight;
uniform float uShadowNormalOffset;  // world units, about a shadow-map texel and a half
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vLightPos;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out float vShadowStrength;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec3 local = aPosition;
  vec3 localNormal = aNormal;
  if (iShadow.y > 0.0) {
    // Cloth: a wave runs out from the fastened edge (u = 0) and swings wider towards the free one;
    // each flag gets its own phase from where it stands.
    float phase = uTime * 5.0 - aUv.x * 6.0 + dot(iModel3.xyz, vec3(0.7, 0.3, 1.1));
    local.z += iShadow.y * aUv.x * sin(phase);
    float slope = iShadow.y * (sin(phase) - 6.0 * aUv.x * cos(phase));
    localNormal = normalize(aNormal - vec3(slope * aNormal.z, 0.0, 0.0));
  }
  vec4 world = model * vec4(local, 1.0);
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * localNormal;
  vWorld = world.xyz;
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
  vColor = iColor;
  vEmission = iEmission;
  vShadowStrength = iShadow.x;
  // The shadow lookup starts a little off the surface, more so the more the surface turns from
  // the light, so a face does not shadow itself in stripes (acne) where the light grazes it.
  vec3 n = normalize(vNormal);
  float grazing = 1.0 - clamp(dot(n, uToLight), 0.0, 1.0);
  vLightPos = uLightViewProj * vec4(world.xyz + n * (uShadowNormalOffset * (0.5 + grazing)), 1.0);
  gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vLightPos;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in float vShadowStrength;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;        // from the sky, for surfaces facing up
uniform vec3 uGroundAmbient;  // bounced off the ground, for surfaces facing down
uniform vec2 uShadowTexel;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCameraPos;
out vec4 fragColor;

float Lit() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four hardware-filtered taps: soft edges at the cost of one extra tap per quadrant.
  float lit = 0.0;
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
  return lit * 0.25;
}

void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
  if (vEmission.a > 0.5) {
    fragColor = vec4(base.rgb + vEmission.rgb, base.a);
    return;
  }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  float shadow = 1.0;
  if (vShadowStrength > 0.0 && diffuse > 0.0) shadow = mix(1.0, Lit(), vShadowStrength);
  vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
  vec3 light = ambient + uLightColor * diffuse * shadow;
  vec3 lit = base.rgb * light + vEmission.rgb;
  float haze = 1.0 - exp(-uFogDensity * distance(vWorld, uCameraPos));
  fragColor = vec4(mix(lit, uFogColor, haze), base.a);
}
)";

// Uses the mesh shader's locations for position and model matrix, so both passes can read the same
// buffers.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because only depth is written, yet ES will not link a program without a fragment stage.
const char* const kDepthFragment = R"(
precision mediump float;
void main() {
}
)";

// Needs no vertex buffer, just a draw of three vertices. Depth comes out as exactly 1.0, so
// against a buffer cleared to 1.0 a strict less-than test would reject the sky.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  // One triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  // On the far plane: drawn after the opaque meshes, it fills only what they left uncovered.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs between the pixel's unprojected near and far points. In the panorama +z lands
// at u = 0.5, +x at 0.75, and the horizon at v = 0.5. The exponent 0.6 makes the gradient leave
// the horizon colour quickly: at h = 0.1 it is already a quarter of the way.
const char* const kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uOrtho;
uniform sampler2D uSkyTexture;
uniform float uHasSkyTexture;
uniform vec4 uSkyTint;
out vec4 fragColor;
void main() {
  vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
  // Every ray of an orthographic camera is parallel: grade by screen height.
  float h = uOrtho > 0.5 ? vNdc.y : dir.y;
  if (uHasSkyTexture > 0.5) {
    // The panorama: once around the horizon, straight down to straight up.
    vec2 uv = vec2(atan(dir.x, dir.z) / 6.28318530718 + 0.5, asin(clamp(h, -1.0, 1.0)) / 3.14159265359 + 0.5);
    // Explicit gradients: the seam where atan wraps would otherwise pick the smallest mip level.
    vec2 uvSeam = vec2(fract(uv.x + 0.5), uv.y);
    vec2 dx = dFdx(uv), dy = dFdy(uv);
    vec2 dxs = dFdx(uvSeam), dys = dFdy(uvSeam);
    if (dot(dxs, dxs) + dot(dys, dys) < dot(dx, dx) + dot(dy, dy)) { dx = dxs; dy = dys; }
    fragColor = vec4(textureGrad(uSkyTexture, uv, dx, dy).rgb * uSkyTint.rgb, 1.0);
    return;
  }
  vec3 c = h >= 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.6))
                    : mix(uHorizon, uBottom, pow(clamp(-h, 0.0, 1.0), 0.6));
  fragColor = vec4(c, 1.0);
}
)";

// Positions are already in world space; there is no model matrix.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// For a glyph atlas the red channel becomes alpha and the colour comes from the vertex alone: red
// 0.25 with vertex alpha 0.8 gives 0.2.
const char* const kSpriteFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaTexture;  // 1: the texture is coverage only (glyph atlas)
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uAlphaTexture > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

// Fill, clip and shape are interpolated like the rest, so all vertices of a quad must carry equal
// values.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // virtual units
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;     // 0..1 across the sprite's rect, y down
layout(location = 4) in vec4 aFill;      // radial: 1, amount, start angle, +1 clockwise / -1
layout(location = 5) in vec4 aClip;      // min x, min y, max x, max y in virtual units
layout(location = 6) in vec4 aShape;     // rect width, height, corner radius, gloss
uniform mat4 uProjection;
out vec2 vVirtual;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vFill;
out vec4 vClip;
out vec4 vShape;
void main() {
  vShape = aShape;
  vVirtual = aPosition;
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vFill = aFill;
  vClip = aClip;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// For a 100 by 40 rect with radius 10, the centre gives q = (-40, -10) and d = -20, while the
// sharp corner gives d of about 4.1 and is cut. In the radial fill, a point straight right of the
// centre has t = 0.25 clockwise from the top but 0.75 counter-clockwise, so an amount of 0.5 keeps
// it only in the first case. Gloss 0.2 scales the colour from 1.2 at the top to 0.8 at the bottom.
const char* const kUiFragment = R"(
precision highp float;
in vec2 vVirtual;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vFill;
in vec4 vClip;
in vec4 vShape;
uniform sampler2D uTexture;
uniform float uAlphaTexture;
out vec4 fragColor;
void main() {
  float coverage = 1.0;
  if (vShape.z > 0.0) {
    // Distance to the rounded rect's edge (negative inside); a one-pixel ramp smooths the corner.
    vec2 halfSize = vShape.xy * 0.5;
    vec2 q = abs((vLocal - 0.5) * vShape.xy) - (halfSize - vShape.z);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float px = max(fwidth(d), 1e-4);
    coverage = clamp(0.5 - d / px, 0.0, 1.0);
    if (coverage <= 0.0) discard;
  }
  if (vVirtual.x < vClip.x || vVirtual.y < vClip.y || vVirtual.x > vClip.z || vVirtual.y > vClip.w)
    discard;
  if (vFill.x > 0.5) {
    // Angle around the rect's centre, clockwise from straight up, then from the start direction.
    vec2 d = vec2(vLocal.x - 0.5, 0.5 - vLocal.y);
    float a = (atan(d.x, d.y) - vFill.z) * vFill.w;
    float t = fract(a / 6.28318530718 + 2.0);
    if (t > vFill.y) discard;
  }
  vec4 t = texture(uTexture, vUv);
  if (uAlphaTexture > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  vec4 c = t * vColor;
  c.rgb *= 1.0 + vShape.w * (1.0 - 2.0 * vLocal.y);
  fragColor = vec4(c.rgb, c.a * coverage);
}
)";

}  // namespace fw::render::shaders
