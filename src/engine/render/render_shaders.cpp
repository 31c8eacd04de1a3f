#include "engine/render/render_shaders.h"

#include <string>

namespace engine::shaders {

namespace {
// The instance layout and the placement every mesh program shares.
const char* const kMeshPlacement = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProj;
mat4 Model() { return mat4(iModel0, iModel1, iModel2, iModel3); }
// Normal matrix of rotation x scale without an inverse: each axis over its squared length.
vec3 WorldNormal(mat4 model) {
  mat3 m = mat3(model);
  m[0] /= dot(m[0], m[0]);
  m[1] /= dot(m[1], m[1]);
  m[2] /= dot(m[2], m[2]);
  return m * aNormal;
}
)";

const char* const kMeshVertexBody = R"(out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = Model();
  vec4 world = model * vec4(aPosition, 1.0);
  vNormal = WorldNormal(model);
  vWorld = world.xyz;
  vUv = aUv;
  vColor = aColor * iTint;
  gl_Position = uViewProj * world;
}
)";
}  // namespace

std::string MeshVertex() {
  return std::string("#version 300 es\n") + kMeshPlacement + kMeshVertexBody;
}

const char* const kUnlitFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = t * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// A key light wrapped a little round the terminator, a sky/ground ambient and a small plastic
// highlight: sides facing away from the light stay readable instead of going black. Pieces low in
// the pile get less light (a cheap stand-in for the shadow of the pieces above them), so the pile
// reads in depth even where every tile has the same colour.
//
// Written for a software rasteriser as much as for a phone: gamma 2 (a square and a square root)
// in place of 2.2, the highlight's half vector fixed per frame (the camera is far from the pile
// next to its size) and its power by squaring. Materials without a texture get a variant
// that never samples one: most of the pile.
namespace {
// The lighting itself, shared by the per-pixel and the per-vertex programs.
const char* const kLighting = R"(uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uHalfDir;    // between the light and the view direction
uniform float uSpecular;
uniform vec3 uOcclusion;  // floor height, height of full light, strength
// `albedo` is linear; the result is encoded again.
vec3 Shade(vec3 n, vec3 world, vec3 albedo) {
  float ndl = dot(n, uLightDir);
  float diffuse = clamp((ndl + 0.25) * 0.8, 0.0, 1.0);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  float height = clamp((world.y - uOcclusion.x) / max(uOcclusion.y, 1e-3), 0.0, 1.0);
  float occlusion = 1.0 - uOcclusion.z * (1.0 - height) * (1.0 - height);
  float s = max(dot(n, uHalfDir), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  float highlight = s16 * s16 * s16 * uSpecular * clamp(ndl * 3.3333, 0.0, 1.0);
  vec3 lit = albedo * (ambient + uLightColor * diffuse) * occlusion + vec3(highlight * occlusion);
  lit = lit / (1.0 + 0.08 * lit) * 1.08;  // soft shoulder where a light top face would clip
  return sqrt(clamp(lit, 0.0, 1.0));
}
)";

const char* const kLitFragmentBody = R"(in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#if TEXTURED
  vec4 t = texture(uTexture, vUv);
  vec3 texRgb = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
  vec4 base = vec4(texRgb, t.a) * vColor;
#else
  vec4 base = vColor;
#endif
  vec3 c = Shade(n, vWorld, base.rgb * base.rgb);
  fragColor = vec4(c * base.a, base.a);
}
)";

// The per-vertex program: the mesh vertex shader's placement, then the same lighting at each
// corner. Exact on flat faces (a tile's, the floor's), softer on curved ones.
const char* const kVertexLitBody = R"(uniform vec3 uViewDir;  // the camera's forward
out vec4 vColor;
void main() {
  mat4 model = Model();
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(WorldNormal(model));
  if (dot(n, uViewDir) > 0.0) n = -n;  // the side a double-sided face shows
  vec4 base = aColor * iTint;
  vColor = vec4(Shade(n, world.xyz, base.rgb * base.rgb) * base.a, base.a);
  gl_Position = uViewProj * world;
}
)";
}  // namespace

std::string LitFragment(bool textured) {
  return std::string("#version 300 es\n#define TEXTURED ") + (textured ? "1" : "0") +
         "\nprecision highp float;\n" + kLighting + kLitFragmentBody;
}

std::string VertexLitVertex() {
  return std::string("#version 300 es\n") + kMeshPlacement + kLighting + kVertexLitBody;
}

const char* const kColorFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The soft round shadow under a piece, worked out from the quad's coordinates (no texture):
// (1 - r²)² inside the unit circle, nothing outside.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec2 d = vUv * 2.0 - 1.0;
  float k = max(1.0 - dot(d, d), 0.0);
  fragColor = vec4(0.0, 0.0, 0.0, k * k * vColor.a);
}
)";

const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec4 uUvRect;
out vec2 vUv;
void main() {
  vUv = uUvRect.xy + aCorner * uUvRect.zw;
  gl_Position = vec4(aCorner * 2.0 - 1.0, 1.0, 1.0);  // on the far plane
}
)";

const char* const kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vec4(uColor.rgb * uColor.a, uColor.a);
}
)";

}  // namespace engine::shaders
