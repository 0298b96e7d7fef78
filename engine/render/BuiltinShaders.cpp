// The shaders the engine ships. Every vertex stage reads the same attributes (position,
// normal, uv, colour at locations 0..3) and the matrices _ObjectToWorld and _MatrixVP.
#include "engine/render/Shader.h"

namespace Engine {
namespace {

// _MainTex_ST scales the texture coordinates by xy and then shifts them by zw: 0.5 with scale 2
// and offset 0.25 becomes 1.25. Normals use their own matrix because a non-uniform scale would
// tilt them if they went through _ObjectToWorld. The world position is passed on for the highlight
// in kGlassBody and the distance in kFieldOfViewBody.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 _ObjectToWorld;
uniform mat4 _MatrixVP;
uniform mat3 _NormalMatrix;
uniform vec4 _MainTex_ST;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
  v_World = world.xyz;
  v_Normal = _NormalMatrix * a_Normal;
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color;
  gl_Position = _MatrixVP * world;
}
)";

// Starts directly with #version, which GLSL requires ahead of other code, so this must stay the
// first piece of each fragment shader. Lighting renormalises the interpolated normal and turns it
// round on back faces. _LightDirection points the way the light travels, hence the minus sign.
// With ambient 0.2, light 1 and d 0.5, the albedo is multiplied by 0.7.
const char* kFragmentHeader = R"(#version 330 core
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
uniform vec4 _WorldSpaceCameraPos;
vec3 Lighting(vec3 albedo) {
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  float d = max(dot(n, -normalize(_LightDirection.xyz)), 0.0);
  return albedo * (_AmbientColor.rgb + _LightColor.rgb * d);
}
)";

const char* kLitBody = R"(
void main() {
  vec4 base = _Color * v_Color * texture(_MainTex, v_UV);
  o_Color = vec4(Lighting(base.rgb), base.a);
}
)";

const char* kUnlitBody = R"(
void main() { o_Color = _Color * v_Color * texture(_MainTex, v_UV); }
)";

// Does not sample _MainTex. The highlight uses the half vector between the view and light
// directions, and is added after lighting so that it stays white on any base colour. The power of
// 24 keeps it small: a dot product of 0.9 gives about 0.08, which adds about 0.06.
const char* kGlassBody = R"(
void main() {
  vec4 base = _Color * v_Color;
  vec3 n = normalize(v_Normal);
  vec3 view = normalize(_WorldSpaceCameraPos.xyz - v_World);
  vec3 h = normalize(view - normalize(_LightDirection.xyz));
  float spec = pow(max(dot(n, h), 0.0), 24.0);
  o_Color = vec4(Lighting(base.rgb) + vec3(spec * 0.8), base.a);
}
)";

// The tint comes from _Color1, not _Color, so a material must set that name, as CreateGhost does.
// An opaque tint and vertex colour give a final alpha of 0.55.
const char* kGhostBody = R"(
uniform vec4 _Color1;
void main() {
  vec4 base = _Color1 * v_Color;
  o_Color = vec4(Lighting(base.rgb), 0.55 * base.a);
}
)";

// The lit area of the field of view: transparent near the player, fading to _Color at _Radius.
const char* kFieldOfViewBody = R"(
uniform float _Radius;
uniform vec4 _PlayerPosition;
void main() {
  float r = max(_Radius, 0.0001);
  float d = length(v_World.xz - _PlayerPosition.xz);
  float t = smoothstep(r * 0.7, r, d);
  o_Color = vec4(_Color.rgb, _Color.a * t);
}
)";

const char* kFlatColorBody = R"(
void main() { o_Color = _Color; }
)";

// The header declares the inputs, uniforms and Lighting that the bodies use, so it has to precede
// them.
std::string Frag(const char* body) {
  return std::string(kFragmentHeader) + body;
}

}  // namespace

void Shader::RegisterBuiltins() {
  ResetGlobals();

  RenderState opaque;
  Register("Lit/Flat", kVertex, Frag(kLitBody), opaque, RenderQueue::Geometry);
  Register("Unlit/Color", kVertex, Frag(kUnlitBody), opaque, RenderQueue::Geometry);
  Register("Unlit/Texture", kVertex, Frag(kUnlitBody), opaque, RenderQueue::Geometry);
  Register("Lit/Glass", kVertex, Frag(kGlassBody), opaque, RenderQueue::Geometry);

  RenderState transparent;
  transparent.blend = BlendMode::Alpha;
  // Without depth writes, a see-through surface does not hide others drawn after it that lie
  // behind it.
  transparent.zWrite = false;
  Register("Unlit/Transparent", kVertex, Frag(kUnlitBody), transparent, RenderQueue::Transparent);
  Register("Lit/Transparent", kVertex, Frag(kLitBody), transparent, RenderQueue::Transparent);
  Register("Lit/Ghost", kVertex, Frag(kGhostBody), transparent, RenderQueue::Transparent);

  // Copies the transparent state, so blending and the lack of depth writes carry over to each
  // state derived from this one. Changing it here also affects particles, overlay and both vision
  // passes.
  RenderState text = transparent;
  text.cull = CullMode::Off;
  Register("Text", kVertex, Frag(kUnlitBody), text, RenderQueue::Transparent);
  Register("Particles/Alpha", kVertex, Frag(kUnlitBody), text, RenderQueue::Transparent);
  RenderState additive = text;
  additive.blend = BlendMode::Additive;
  Register("Particles/Additive", kVertex, Frag(kUnlitBody), additive, RenderQueue::Transparent);

  RenderState overlay = text;
  overlay.zTest = CompareFunction::Always;
  Register("UI/Overlay", kVertex, Frag(kUnlitBody), overlay, RenderQueue::Overlay);

  // Field of view: the fan marks stencil bit 1 wherever it covers, and draws the fade.
  RenderState fov = text;
  fov.zTest = CompareFunction::Always;
  fov.stencil.enabled = true;
  fov.stencil.ref = 1;
  fov.stencil.compare = CompareFunction::Always;
  fov.stencil.pass = StencilOp::Replace;
  // With the depth test set to Always, the pass operation does the marking; this one would matter
  // only if that test were changed.
  fov.stencil.zFail = StencilOp::Replace;
  // The fade uses distance in the xz plane, ignoring height. With _Radius 10, alpha is zero up to
  // 7, half of _Color's at 8.5 and full from 10 outwards.
  Register("Vision/FieldOfView", kVertex, Frag(kFieldOfViewBody), fov, 2900);

  // Darkness everywhere the fan did not mark.
  RenderState dark = fov;
  // Still compares with ref 1 and ignores depth, both inherited from fov. Keep leaves the marks as
  // they are, so drawing the darkness does not alter the mask. It needs the fan's marks in place,
  // hence a queue number above 2900.
  dark.stencil.compare = CompareFunction::NotEqual;
  dark.stencil.pass = StencilOp::Keep;
  dark.stencil.zFail = StencilOp::Keep;
  Register("Vision/Darkness", kVertex, Frag(kFlatColorBody), dark, 3100);

  // Other players' bodies and visors: drawn only where the fan marked.
  RenderState inside = opaque;
  inside.stencil.enabled = true;
  inside.stencil.ref = 1;
  inside.stencil.compare = CompareFunction::Equal;
  // Uses the same fragment bodies as Lit/Flat and Lit/Glass, so CreateBean can switch to the
  // stencil versions without changing how a bean is lit. These also depend on the fan having been
  // drawn first.
  Register("Vision/StencilLit", kVertex, Frag(kLitBody), inside, RenderQueue::Transparent);
  Register("Vision/StencilGlass", kVertex, Frag(kGlassBody), inside, RenderQueue::Transparent);
}

}  // namespace Engine
