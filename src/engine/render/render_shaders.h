#pragma once
// GLSL ES 3.00 sources of the renderer's programs. Attribute locations are fixed and shared with
// Mesh::Bind and the instance layout of RenderSystem: 0 position, 1 normal, 2 uv, 3 colour,
// 4–7 the instance's model matrix columns, 8 the instance's tint.
//
// Colours arrive in sRGB-encoded values (as authored and as the textures store them); the lit
// shader lights in linear space and encodes again, which keeps shading soft and hues true.
// Textures hold premultiplied alpha and every program writes premultiplied colour.

#include <string>

namespace engine::shaders {

std::string MeshVertex();  // placement for every mesh program but the per-vertex lit one
extern const char* const kUnlitFragment;
// The lit program's fragment source; without a texture it skips sampling altogether.
std::string LitFragment(bool textured);
// The same lighting worked out per vertex, for plain materials where pixels are dear (a
// software rasteriser); its fragment shader only passes the colour on.
std::string VertexLitVertex();
extern const char* const kColorFragment;
extern const char* const kShadowFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

}  // namespace engine::shaders
