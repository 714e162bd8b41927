// The OpenGL API the renderer draws with: desktop OpenGL 3.3 core through libepoxy, or OpenGL ES
// 3.0 (WebGL2 in a browser) from the platform's own headers. The renderer uses only what both
// have; the shaders differ only in their version line.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "engine/render/Shaders.h"

namespace fw::render {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kGlEs = true;
// The context exists only when the browser gave WebGL2, which is ES 3.0.
inline int GlVersion() { return 30; }
#else
inline constexpr bool kGlEs = false;
inline int GlVersion() { return epoxy_gl_version(); }
#endif

// The lowest version the renderer runs on, as GlVersion() reports it (major * 10 + minor).
inline constexpr int kGlMinVersion = kGlEs ? 30 : 33;
inline constexpr shaders::Dialect kShaderDialect = kGlEs ? shaders::Dialect::Es : shaders::Dialect::Desktop;

// Every how many frames a frame ends by reading the GL error flag. A browser answers glGetError
// only once its GPU process has run every call before it, which holds the page until the whole
// frame is drawn (no overlap of the next frame's work with this one's drawing); there an error is
// still reported, a few seconds late.
inline constexpr int kGlErrorCheckFrames = kGlEs ? 600 : 1;

}  // namespace fw::render
