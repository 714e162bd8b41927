// GLSL sources of the renderer's programs. Bodies use only what GLSL ES 3.00 can express (explicit
// attribute locations, in/out, texture(), sampler2DShadow, precision statements), so a port swaps
// the "#version 330 core" header for "#version 300 es" and changes nothing else.
#pragma once

#include <string>

namespace fw::render::shaders {

enum class Dialect { Desktop, Es };

// The header plus `body`.
std::string Source(const char* body, Dialect dialect = Dialect::Desktop);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;   // billboards, ribbons, world text
extern const char* const kSpriteFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace fw::render::shaders
