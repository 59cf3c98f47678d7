/*
 * Draws a World's frame with OpenGL: the main camera's meshes, then flat blended geometry, then
 * the interface on top. Draw first sorts the World's components into per-frame lists, which the
 * later steps read. When the camera has screen effects, the scene goes into a texture, hidden
 * cameras' layers go into named targets, and DrawEffects runs the passes that end on the screen.
 * Meshes, pictures and targets are made on first use and cached until the destructor frees them.
 * Every step needs the GL context current and sets the state it relies on, since GL state carries
 * over between steps.
 */
#include "engine/gfx/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/addons/DecalSystem.h"
#include "engine/addons/FogOfWar.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/data/FileIO.h"
#include "engine/data/Paths.h"
#include "engine/gfx/Gl.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetGroup.h"

namespace engine::gfx {

namespace {

// Must match the array sizes and the loop bound written as 8 in kLitFragment; the uploads in
// DrawMeshes send this many entries.
constexpr int kMaxLights = 8;
// 25 floats, or 100 bytes, per instance. The matrix columns start at floats 0, 4, 8 and 12, and
// the normal columns at 16, 19 and 22; DrawMeshes computes its attribute offsets from this layout.
constexpr int kInstanceFloats = 16 + 9;  // model matrix, normal matrix

// Locations 0 to 2 advance per vertex and are set up in Upload; 3 to 9 advance per instance and
// are pointed at the instance buffer in DrawMeshes. Changing a location here means changing both.
// u_uvST holds the texture scale in xy and the offset in zw.
const char* kLitVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec3 i_n0;
layout(location = 8) in vec3 i_n1;
layout(location = 9) in vec3 i_n2;
uniform mat4 u_viewProj;
uniform vec4 u_uvST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = mat3(i_n0, i_n1, i_n2) * a_normal;
  v_uv = a_uv * u_uvST.xy + u_uvST.zw;
  gl_Position = u_viewProj * w;
}
)";

// The w of u_lightPos selects the kind: 1 directional, 0 spot, anything else a point light.
// Falloff is the square of the remaining range, so a surface 5 away from a light of range 10 gets
// 0.5 * 0.5 = 0.25. A spot fades in from its outer cosine to a fifth of the way towards 1. Normals
// are turned towards the eye, which lights both sides of a surface drawn without culling. In
// replace mode a depth of 0.5 becomes 127/255 in red and 0.5 in green, and kPostFragment's depthOf
// adds them up again.
const char* kLitFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform sampler2D u_tex;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform int u_lightCount;
uniform vec4 u_lightPos[8];
uniform vec4 u_lightDir[8];
uniform vec4 u_lightColor[8];
uniform vec4 u_fogRect;
uniform sampler2D u_fog;
uniform int u_replace;
out vec4 o_color;
void main() {
  if (u_replace == 1) {
    // A layer drawn for a screen effect: its depth, packed into two 8-bit channels.
    float z = gl_FragCoord.z;
    float hi = floor(z * 255.0) / 255.0;
    o_color = vec4(hi, (z - hi) * 255.0, 0.0, 1.0);
    return;
  }
  vec3 n = normalize(v_normal);
  vec3 toEye = u_cameraPos - v_world;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 light = u_ambient;
  for (int i = 0; i < 8; ++i) {
    if (i >= u_lightCount) break;
    vec3 l;
    float atten = 1.0;
    if (u_lightPos[i].w == 1.0) {
      l = -u_lightDir[i].xyz;
    } else {
      vec3 d = u_lightPos[i].xyz - v_world;
      float dist = length(d);
      l = d / max(dist, 0.0001);
      float k = clamp(1.0 - dist / u_lightColor[i].w, 0.0, 1.0);
      atten = k * k;
      if (u_lightPos[i].w == 0.0) {
        float c = dot(-l, u_lightDir[i].xyz);
        atten *= smoothstep(u_lightDir[i].w, mix(u_lightDir[i].w, 1.0, 0.2), c);
      }
    }
    light += u_lightColor[i].rgb * max(dot(n, l), 0.0) * atten;
  }
  vec4 albedo = u_color * texture(u_tex, v_uv);
  vec3 rgb = albedo.rgb * light + u_emission;
  if (u_fogRect.w > 0.0) {
    vec2 cell = (v_world.xz - u_fogRect.xy) / u_fogRect.z;
    float seen = 0.0;
    if (cell.x >= 0.0 && cell.y >= 0.0 && cell.x <= 1.0 && cell.y <= 1.0)
      seen = texture(u_fog, cell).r;
    rgb *= mix(0.12, 1.0, seen);
  }
  o_color = vec4(rgb, albedo.a);
}
)";

// Positions arrive in world space, so there is no model matrix. The three inputs follow the order
// Build's vertexLayout gives to Vertex3D.
const char* kUnlitVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// With u_round the alpha falls with the squared distance from the quad's centre: halfway to an
// edge it is 1 - 0.25 = 0.75, and at the edge and in the corners it is 0.
const char* kUnlitFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_round;
out vec4 o_color;
void main() {
  vec4 c = v_color * texture(u_tex, v_uv);
  if (u_round == 1) {
    vec2 d = v_uv * 2.0 - 1.0;
    c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
  }
  o_color = c;
}
)";

// Positions are in screen pixels counted from the bottom left: on a screen 1920 wide, x = 0 maps
// to -1, 960 to 0 and 1920 to 1.
const char* kUiVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A one-channel texture carries its coverage in red; u_alphaOnly turns that into white with alpha,
// so the vertex colour alone decides the hue.
const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_alphaOnly;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  if (u_alphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  o_color = t * v_color;
}
)";

// A full-screen triangle; each pass is one colour operation on the picture.
const char* kPostVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// DrawEffects picks u_mode from the material's shader name, and the numbers must agree on both
// sides; mode 0 matches no branch and copies the picture. The u_keys bits follow the order of
// DrawEffects' kKeys table. In wall vision the small depth margin keeps a surface from counting as
// hidden behind itself, and the rim comes from counting neighbours outside the silhouette: inside
// it the four alphas sum to 4 and the edge is 0.
const char* kPostFragment = R"(
in vec2 v_uv;
uniform sampler2D u_tex;
uniform sampler2D u_tex2;
uniform sampler2D u_tex3;
uniform int u_mode;
uniform int u_keys;
uniform vec4 u_color;
uniform vec4 u_params;
uniform vec4 u_p2;
uniform vec4 u_p3;
uniform vec4 u_p4;
uniform float u_time;
uniform vec2 u_size;
out vec4 o_color;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
float depthOf(vec4 t) { return t.r + t.g / 255.0; }
bool key(int bit) { return (u_keys & bit) != 0; }
vec3 retro() {
  // p: static, aberration, vignette, gamma; p2: bottom height, bottom noise, radial,
  // curvature; p3: scan-line size, scan-line darkness, displacement, its frequency;
  // p4: jolt x, jolt y, noise offset x, noise offset y.
  vec2 uv = v_uv;
  vec2 cc = uv - 0.5;
  // The bulge of an old tube, scaled so that the corners stay the corners.
  if (key(64)) {
    float k = u_p2.z * u_p2.w * 0.25;
    uv = 0.5 + cc * (1.0 + k * dot(cc, cc)) / (1.0 + k * 0.5);
  }
  uv += u_p4.xy;
  if (key(4)) uv.x += sin(uv.y * u_p3.w + u_time * 6.0) * u_p3.z;
  if (key(32) && uv.y < u_p2.x) uv.y = u_p2.x;
  if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) return vec3(0.0);
  vec3 c;
  if (key(2)) {
    vec2 d = vec2(u_params.y * 0.25 / u_size.x, 0.0);
    c = vec3(texture(u_tex, uv + d).r, texture(u_tex, uv).g, texture(u_tex, uv - d).b);
  } else {
    c = texture(u_tex, uv).rgb;
  }
  vec2 px = floor(uv * u_size);
  if (key(1)) c += (hash(px + u_p4.zw * 97.0 + u_time) - 0.5) * u_params.x * 0.5;
  if (key(16) && uv.y < u_p2.x) {
    float k = u_p2.y * (1.0 - uv.y / max(u_p2.x, 0.0001));
    c = mix(c, vec3(hash(px + u_time * 13.0)), clamp(k, 0.0, 1.0));
  }
  if (key(128)) {
    float dark = clamp(1.0 - u_p3.y / 1.34, 0.0, 1.0);
    c *= 1.0 - dark * (0.5 - 0.5 * cos(uv.y * u_p3.x * 6.28318));
  }
  if (key(8)) c *= 1.0 - smoothstep(0.15, 0.5, dot(cc, cc)) * clamp(u_params.z * 3.0, 0.0, 1.0);
  return c * u_params.w;
}
void main() {
  vec4 c = texture(u_tex, v_uv);
  if (u_mode == 1) {
    // Fade: towards the colour by the amount.
    c.rgb = mix(c.rgb, u_color.rgb, clamp(u_params.x, 0.0, 1.0));
  } else if (u_mode == 2) {
    // Tint: multiply.
    c.rgb *= mix(vec3(1.0), u_color.rgb, clamp(u_params.x, 0.0, 1.0));
  } else if (u_mode == 3) {
    // Grading: the graded look (cooler, contrasted, less saturated, tinted by the
    // lookup's colour) shows as the blend falls from 1 to 0.
    float lum = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 graded = mix(vec3(lum), c.rgb, 0.55);
    graded = clamp((graded - 0.5) * 1.2 + 0.5, 0.0, 1.0) * u_color.rgb;
    c.rgb = mix(graded, c.rgb, u_params.x);
  } else if (u_mode == 5) {
    c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  } else if (u_mode == 4) {
    c.rgb = retro();
  } else if (u_mode == 6) {
    // Bloom, the bright parts: four taps, less the threshold, times the strength.
    vec3 s = texture(u_tex, v_uv + u_p2.xy).rgb + texture(u_tex, v_uv + u_p2.zw).rgb +
             texture(u_tex, v_uv + u_p3.xy).rgb + texture(u_tex, v_uv + u_p3.zw).rgb;
    c.rgb = max(s * 0.25 - u_params.z, 0.0) * u_params.w;
  } else if (u_mode == 7) {
    // Bloom, one blur along the offsets.
    c.rgb = c.rgb * 0.2 + (texture(u_tex, v_uv + u_p2.xy).rgb + texture(u_tex, v_uv + u_p2.zw).rgb) * 0.15 +
            (texture(u_tex, v_uv + u_p3.xy).rgb + texture(u_tex, v_uv + u_p3.zw).rgb) * 0.25;
  } else if (u_mode == 8) {
    // Bloom, the glow over the picture.
    c.rgb += texture(u_tex2, v_uv).rgb;
  } else if (u_mode == 9) {
    // Wall vision: where the layer's objects lie behind an occluder, a patterned glow with a
    // brighter rim.
    vec4 sil = texture(u_tex2, v_uv);
    vec4 occ = texture(u_tex3, v_uv);
    bool hidden = sil.a > 0.5 && occ.a > 0.5 && depthOf(occ) < depthOf(sil) - 0.0005;
    if (hidden) {
      vec2 o = 1.5 / u_size;
      float edge = 4.0 - texture(u_tex2, v_uv + vec2(o.x, 0.0)).a - texture(u_tex2, v_uv - vec2(o.x, 0.0)).a -
                   texture(u_tex2, v_uv + vec2(0.0, o.y)).a - texture(u_tex2, v_uv - vec2(0.0, o.y)).a;
      float stripe = step(0.5, fract((v_uv.x * u_params.w + v_uv.y) * u_params.y * 8.0));
      float fill = mix(1.0, stripe, clamp(u_params.z, 0.0, 1.0));
      c.rgb += u_color.rgb * u_params.x * (0.45 * fill + clamp(edge, 0.0, 1.0));
    }
  }
  o_color = vec4(c.rgb, 1.0);
}
)";

// The version directive has to come before any other code in a shader, so this goes in front of
// every source. ES fragment shaders have no default float precision, hence the extra lines there.
std::string Prefix(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              : "#version 330 core\n";
}

// Returns 0 with the driver's log in `error` on failure; the failed shader object is deleted here,
// so callers have nothing to free.
unsigned Compile(unsigned type, const std::string& source, std::string& error) {
  unsigned s = gl.CreateShader(type);
  const char* text = source.c_str();
  gl.ShaderSource(s, 1, &text, nullptr);
  gl.CompileShader(s);
  int ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled, so an empty log still gives a terminated string; a longer log is cut to fit.
    char log[1024] = {0};
    gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a linked program, or 0 with the reason in `error`. Each failure path deletes what was
// made before it. Attribute positions come from the layout qualifiers in the sources, so nothing
// is bound by name before linking.
unsigned Program(bool gles, const char* vs, const char* fs, std::string& error) {
  unsigned v = Compile(GL_VERTEX_SHADER, Prefix(gles) + vs, error);
  if (!v) return 0;
  unsigned f = Compile(GL_FRAGMENT_SHADER, Prefix(gles) + fs, error);
  if (!f) {
    gl.DeleteShader(v);
    return 0;
  }
  unsigned p = gl.CreateProgram();
  gl.AttachShader(p, v);
  gl.AttachShader(p, f);
  gl.LinkProgram(p);
  // Deleting attached shaders only marks them: GL keeps them until the program itself is deleted.
  gl.DeleteShader(v);
  gl.DeleteShader(f);
  int ok = 0;
  gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    gl.DeleteProgram(p);
    return 0;
  }
  return p;
}

// Gives -1 for a name the program doesn't use, including one the driver optimised away; GL ignores
// uniform writes to -1, so callers need no check.
int U(unsigned program, const char* name) {
  return gl.GetUniformLocation(program, name);
}

// Camera space is x right, y up, z forward; this projection keeps that handedness.
Mat4 Projection(const Camera& c) {
  // Indices are [column][row]. Depth maps the near plane to -1 and the far plane to 1. In
  // perspective, [2][3] = 1 puts the forward distance into w: with near 1 and far 3, the depth
  // terms are 2 and -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. The two planes must
  // differ, as their distance is a divisor.
  Mat4 p(0.0f);
  float n = c.nearClipPlane, f = c.farClipPlane;
  if (c.orthographic) {
    float h = c.orthographicSize, w = h * c.aspect();
    p[0][0] = 1.0f / w;
    p[1][1] = 1.0f / h;
    p[2][2] = 2.0f / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1.0f;
    return p;
  }
  // The field of view is the vertical one: at 90 degrees the factor is 1, and the aspect ratio
  // only narrows x.
  float t = 1.0f / std::tan(c.fieldOfView * 0.5f * mathf::DEG_2_RAD);
  p[0][0] = t / c.aspect();
  p[1][1] = t;
  p[2][2] = (f + n) / (f - n);
  p[2][3] = 1.0f;
  p[3][2] = -2.0f * f * n / (f - n);
  return p;
}

// The inverse of the camera's placement: the world is moved so that the eye is at the origin, then
// turned back by the camera's rotation. Scale on the camera's transform plays no part.
Mat4 View(const Camera& c) {
  Mat4 r = glm::mat4_cast(Inverse(c.transform().rotation()));
  return r * glm::translate(Mat4(1.0f), -c.viewPosition());
}

// White is the neutral factor, so a material without a main colour shows its texture unchanged.
Color MaterialColor(const Material& m) {
  return m.HasProperty(Material::MAIN_COLOR) ? m.color() : Color::white;
}

}  // namespace

// Leaves the new texture bound to whichever unit is active, so a caller must have selected a unit
// whose binding may be replaced.
unsigned MakeTexture(int w, int h, const void* pixels, bool single, bool smooth) {
  unsigned t = 0;
  gl.GenTextures(1, &t);
  gl.BindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed. With GL's default alignment of 4, a one-channel picture 5 wide would
  // be read as if each row took 8 bytes.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, w, h, 0, single ? GL_RED : GL_RGBA,
                GL_UNSIGNED_BYTE, pixels);
  // There are no mipmaps, and the default minifying filter would need them; without this line the
  // texture would be incomplete.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Calls go through `gl`, so a context must be current and the functions loaded before this runs.
// Returns null with the reason in `error` when a program can't be built.
std::unique_ptr<GlRenderer> GlRenderer::Create(bool gles, std::string& error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->Build(gles, error)) return nullptr;
  return r;
}

bool GlRenderer::Build(bool gles, std::string& error) {
  gles_ = gles;
  // Each program is built only if the one before it succeeded, so `error` keeps the first failure
  // and testing the last program covers all four.
  litProgram_ = Program(gles, kLitVertex, kLitFragment, error);
  unlitProgram_ = litProgram_ ? Program(gles, kUnlitVertex, kUnlitFragment, error) : 0;
  uiProgram_ = unlitProgram_ ? Program(gles, kUiVertex, kUiFragment, error) : 0;
  postProgram_ = uiProgram_ ? Program(gles, kPostVertex, kPostFragment, error) : 0;
  if (!postProgram_) return false;
  // Shared by all meshes: DrawMeshes refills it on each call with the matrices of everything it is
  // about to draw.
  gl.GenBuffers(1, &instanceVbo_);
  // Stands in wherever no picture is wanted: multiplying by white leaves the colour alone.
  const unsigned char white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, white, false, false);
  // Its alpha is 0 as well, so as a bloom source it adds nothing and as a silhouette or occluder
  // it counts as uncovered.
  const unsigned char clear[4] = {0, 0, 0, 0};
  blackTexture_ = MakeTexture(1, 1, clear, false, false);

  // Both vertex types are position, texture coordinates, then colour, all floats. With three
  // position floats the coordinates start at byte 12 and the colour at byte 20; with two, at 8 and
  // 16. The structs' field order must stay in step with this.
  auto vertexLayout = [](unsigned& vao, unsigned& vbo, bool is3D) {
    gl.GenVertexArrays(1, &vao);
    gl.GenBuffers(1, &vbo);
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    const int stride = is3D ? sizeof(Vertex3D) : sizeof(Vertex2D);
    const int posCount = is3D ? 3 : 2;
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, posCount, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(1);
    // The pointer call records the buffer bound at that moment in the vertex array, so the buffer
    // has to be bound before it.
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(posCount * sizeof(float)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>((posCount + 2) * sizeof(float)));
    gl.BindVertexArray(0);
  };
  vertexLayout(dynamicVao_, dynamicVbo_, true);
  vertexLayout(uiVao_, uiVbo_, false);
  // Has no attributes, as the full-screen triangle is computed from gl_VertexID, but a core
  // profile refuses to draw without a vertex array bound.
  gl.GenVertexArrays(1, &postVao_);
  return true;
}

// The context must still be current. Cached entries for meshes and pictures that failed to load
// hold name 0, which GL's delete calls ignore.
GlRenderer::~GlRenderer() {
  for (auto& [key, m] : meshes_) {
    gl.DeleteVertexArrays(1, &m.vao);
    gl.DeleteBuffers(1, &m.vbo);
    gl.DeleteBuffers(1, &m.ibo);
  }
  for (auto& [name, t] : textures_) gl.DeleteTextures(1, &t.id);
  unsigned buffers[] = {instanceVbo_, dynamicVbo_, uiVbo_};
  gl.DeleteBuffers(3, buffers);
  unsigned arrays[] = {dynamicVao_, uiVao_, postVao_};
  gl.DeleteVertexArrays(3, arrays);
  gl.DeleteTextures(1, &whiteTexture_);
  gl.DeleteTextures(1, &blackTexture_);
  if (fogTexture_) gl.DeleteTextures(1, &fogTexture_);
  if (frameBuffer_[0]) {
    gl.DeleteFramebuffers(2, frameBuffer_);
    gl.DeleteTextures(2, frameTexture_);
    gl.DeleteRenderbuffers(1, &depthBuffer_);
  }
  for (auto& [name, t] : targets_) FreeTarget(t);
  for (unsigned p : {litProgram_, unlitProgram_, uiProgram_, postProgram_})
    if (p) gl.DeleteProgram(p);
}

// Needs one normal and one texture coordinate for each position, since all three arrays are read
// with the same index. They are interleaved as 8 floats, 32 bytes, per vertex.
GlRenderer::GpuMesh GlRenderer::Upload(const MeshData& data) {
  GpuMesh m;
  std::vector<float> v;
  v.reserve(data.positions.size() * 8);
  for (size_t i = 0; i < data.positions.size(); ++i) {
    const Vec3& p = data.positions[i];
    const Vec3& n = data.normals[i];
    const Vec2& uv = data.uvs[i];
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  gl.GenVertexArrays(1, &m.vao);
  gl.GenBuffers(1, &m.vbo);
  gl.GenBuffers(1, &m.ibo);
  gl.BindVertexArray(m.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                GL_STATIC_DRAW);
  const int stride = 8 * sizeof(float);
  // Position is 3 floats at byte 0, normal 3 at byte 12, texture coordinates 2 at byte 24.
  for (int a = 0; a < 3; ++a) {
    gl.EnableVertexAttribArray(a);
    gl.VertexAttribPointer(a, a == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<void*>(static_cast<size_t>(a * 3) * sizeof(float)));
  }
  // The index buffer binding is stored in the vertex array, so this happens while the array is
  // bound; DrawMeshes then only binds the array.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                data.indices.data(), GL_STATIC_DRAW);
  gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Locations 3 to 9 step once per instance rather than per vertex. Their pointers are left to
  // DrawMeshes, because the start of a batch in the instance buffer changes from draw to draw.
  for (int a = 3; a < 10; ++a) {
    gl.EnableVertexAttribArray(a);
    gl.VertexAttribDivisor(a, 1);
  }
  gl.BindVertexArray(0);
  m.indexCount = static_cast<int>(data.indices.size());
  return m;
}

// Returns the cached mesh for a request, building it on first use, or null when there is nothing
// to draw. Most shapes share one unit-sized mesh, with the wanted centre and size put into
// unitToLocal: two boxes of different sizes then have the same key and can be drawn in one call.
GlRenderer::GpuMesh* GlRenderer::MeshFor(World& world, const MeshSpec& want, Mat4& unitToLocal) {
  MeshKey key;
  MeshSpec build;
  unitToLocal = glm::translate(Mat4(1.0f), want.center);
  if (!want.asset.empty()) {
    key.asset = want.asset;
  } else {
    // Size stays out of the key except for capsules, so `build` keeps its default size for the
    // other shapes.
    key.shape = static_cast<int>(want.shape);
    build.shape = want.shape;
    switch (want.shape) {
      case MeshShape::Capsule:
        // Each distinct capsule size therefore gets a mesh of its own, and unitToLocal only moves
        // it.
        key.size = build.size = want.size;  // rounded ends do not scale
        break;
      case MeshShape::Sphere:
        // Only x counts as a sphere's size, so it stays round whatever y and z say.
        unitToLocal = glm::scale(unitToLocal, Vec3(want.size.x));
        break;
      case MeshShape::Cylinder:
        unitToLocal = glm::scale(unitToLocal, {want.size.x, want.size.y, want.size.x});
        break;
      case MeshShape::Plane:  // flat already: its height must not flatten the normals
        unitToLocal = glm::scale(unitToLocal, {want.size.x, 1.0f, want.size.z});
        break;
      default:
        unitToLocal = glm::scale(unitToLocal, want.size);
        break;
    }
  }
  auto it = meshes_.find(key);
  // A failed load is cached with no indices and found here again, so a missing file is read and
  // logged once rather than on every frame.
  if (it != meshes_.end()) return it->second.indexCount ? &it->second : nullptr;
  MeshData data;
  if (!key.asset.empty()) {
    std::string path = "meshes/" + key.asset + ".json";
    std::string error;
    // A path that IsSafeRelative refuses is not opened and ends up reported like an unreadable
    // file.
    auto text = Paths::IsSafeRelative(path) ? ReadFile(world.paths().assetsDir() / path)
                                            : std::nullopt;
    if (!text) {
      world.log().Errorf("{}: can't read the mesh", path);
    } else if (!ReadMeshJson(*text, data, error)) {
      world.log().Errorf("{}: {}", path, error);
      // Drops whatever was parsed before the error, so that a partial mesh isn't uploaded.
      data = {};
    }
  } else {
    data = BuildPrimitive(build);
  }
  GpuMesh m = data.indices.empty() ? GpuMesh{} : Upload(data);
  // Meshes from files are drawn with culling off; the built-in shapes keep it on.
  m.twoSided = !key.asset.empty();
  auto& slot = meshes_[key] = m;
  return slot.indexCount ? &slot : nullptr;
}

// Loads a picture below the assets directory once and keeps it. Failures are cached with id 0, so
// they are logged a single time and later calls return null at once.
const GlRenderer::Texture* GlRenderer::TextureFile(World& world, const std::string& rel) {
  auto it = textures_.find(rel);
  if (it != textures_.end()) return it->second.id ? &it->second : nullptr;
  Texture t;
  std::filesystem::path file = world.paths().assetsDir() / rel;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which matches the RGBA
  // upload below; n only receives the file's own count.
  unsigned char* pixels = Paths::IsSafeRelative(rel)
                              ? stbi_load(file.string().c_str(), &w, &h, &n, 4)
                              : nullptr;
  if (!pixels) {
    world.log().Errorf("{}: can't read the picture", rel);
  } else {
    t.id = MakeTexture(w, h, pixels, false, true);
    t.width = w;
    t.height = h;
    stbi_image_free(pixels);
  }
  auto& slot = textures_[rel] = t;
  return slot.id ? &slot : nullptr;
}

// Runs the dynamic_cast chain once per concrete type and remembers the answer, so Gather costs one
// lookup per component after that. A type that fits several tests gets the first match. Gather's
// static_casts rely on the kind found here.
GlRenderer::Kind GlRenderer::KindOf(Component& c) {
  auto [it, added] = kinds_.try_emplace(std::type_index(typeid(c)), Kind::Other);
  if (added) {
    if (dynamic_cast<Light*>(&c)) it->second = Kind::Light;
    else if (dynamic_cast<Projector*>(&c)) it->second = Kind::Projector;
    else if (dynamic_cast<DecalSystem*>(&c)) it->second = Kind::Decals;
    else if (dynamic_cast<ParticleSystem*>(&c)) it->second = Kind::Particles;
    else if (dynamic_cast<Sprite*>(&c) || dynamic_cast<Label*>(&c)) it->second = Kind::Widget;
  }
  return it->second;
}

// Rebuilds the lists from scratch for each Draw. They hold plain pointers that are not kept up to
// date when components go away, so they should only be read during the Draw that gathered them.
void GlRenderer::Gather(World& world) {
  lights_.clear();
  projectors_.clear();
  decals_.clear();
  particleSystems_.clear();
  uiParticleSystems_.clear();
  widgets_.clear();
  for (Component* c : world.FindObjectsOfType<Component>()) {
    switch (KindOf(*c)) {
      case Kind::Light: lights_.push_back(static_cast<Light*>(c)); break;
      case Kind::Projector: projectors_.push_back(static_cast<Projector*>(c)); break;
      case Kind::Decals: decals_.push_back(static_cast<DecalSystem*>(c)); break;
      case Kind::Particles: {
        auto* ps = static_cast<ParticleSystem*>(c);
        // Particles below a widget group or a panel go into the interface's list; DrawBillboards
        // reads the other one, so these are not drawn as part of the scene.
        const bool ui = ps->GetComponentInParent<WidgetGroup>() || ps->GetComponentInParent<Panel>();
        (ui ? uiParticleSystems_ : particleSystems_).push_back(ps);
        break;
      }
      case Kind::Widget: widgets_.push_back(static_cast<Widget*>(c)); break;
      case Kind::Other: break;
    }
  }
}

// Without a main camera the frame is black with the interface on it. The widgets come after the
// scene and its effects, so the effects do not touch them.
void GlRenderer::Draw(World& world, int width, int height) {
  stats_ = {};
  Gather(world);
  gl.Viewport(0, 0, width, height);
  // A clear is limited by the scissor box, so a box left over from earlier drawing would leave
  // part of the frame uncleared.
  gl.Disable(GL_SCISSOR_TEST);
  gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (Camera* cam = Camera::main(world)) {
    DrawScene(world, *cam, width, height);
  }
  DrawWidgets(world, width, height);
  // Unbound so that later GL calls elsewhere can't change the last vertex array by accident.
  gl.BindVertexArray(0);
}

void GlRenderer::DrawScene(World& world, Camera& camera, int width, int height) {
  // Colour passes need the picture in a texture first.
  const auto& blits = world.System<RenderSystem>().blits();
  // Only passes that carry a material force the detour through a texture; otherwise the scene is
  // drawn straight to the window. Passes are matched to the camera by its object's name.
  bool passes = false;
  for (const auto& b : blits)
    if (b.camera == camera.gameObject().name() && b.materialCopy) passes = true;
  if (passes) {
    // The textures are kept between frames and remade only on first use or when the drawable size
    // changes.
    if (frameWidth_ != width || frameHeight_ != height || !frameBuffer_[0]) {
      if (frameBuffer_[0]) {
        gl.DeleteFramebuffers(2, frameBuffer_);
        gl.DeleteTextures(2, frameTexture_);
        gl.DeleteRenderbuffers(1, &depthBuffer_);
      }
      gl.GenFramebuffers(2, frameBuffer_);
      gl.GenRenderbuffers(1, &depthBuffer_);
      gl.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
      gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      for (int i = 0; i < 2; ++i) {
        frameTexture_[i] = MakeTexture(width, height, nullptr, false, false);
        gl.BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_[i]);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                frameTexture_[i], 0);
        // The scene is drawn into the first framebuffer, and only that one needs depth.
        if (i == 0)
          gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     depthBuffer_);
      }
      frameWidth_ = width;
      frameHeight_ = height;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, frameBuffer_[0]);
    gl.Viewport(0, 0, width, height);
    // The camera may cover just part of the picture, so the whole texture is cleared to Draw's
    // black first, or the rest would show an earlier frame.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  Rect px = camera.pixelRect();
  gl.Viewport(static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width),
              static_cast<int>(px.height));
  // The viewport does not limit a clear; only the scissor does. Without it a camera covering half
  // the width would paint its background over the other half as well.
  gl.Enable(GL_SCISSOR_TEST);
  gl.Scissor(static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width),
             static_cast<int>(px.height));
  const Color bg = camera.backgroundColor;
  gl.ClearColor(bg.r, bg.g, bg.b, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.Disable(GL_SCISSOR_TEST);

  // Read right to left: world to camera space, then to clip space.
  const Mat4 viewProj = Projection(camera) * View(camera);
  // Has to come before any DrawMeshes call of the frame, as that reads fogOn_, fogRect_ and the
  // texture.
  UpdateFogTexture(world);
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  // The primitives wind clockwise seen from outside (the left-handed world's way).
  gl.Enable(GL_CULL_FACE);
  gl.FrontFace(GL_CW);
  gl.CullFace(GL_BACK);
  DrawMeshes(world, camera, viewProj);
  // Quads and strips turn towards the camera and have no meaningful back side, so culling would
  // make some of them vanish.
  gl.Disable(GL_CULL_FACE);
  DrawBillboards(world, camera, viewProj);
  gl.Disable(GL_DEPTH_TEST);
  // Depth writes must be on again, or the next depth clear would have no effect.
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_BLEND);
  if (passes) {
    // The layers come first because the effect passes sample the targets drawn here.
    DrawLayers(world, camera);
    gl.Viewport(0, 0, width, height);
    DrawEffects(world, camera, width, height);
  }
}

// Resets the entry to empty, so freeing it twice is harmless and TargetFor can fill it again.
void GlRenderer::FreeTarget(Target& t) {
  if (t.fbo) gl.DeleteFramebuffers(1, &t.fbo);
  if (t.tex) gl.DeleteTextures(1, &t.tex);
  if (t.depth) gl.DeleteRenderbuffers(1, &t.depth);
  t = {};
}

// Finds or makes the named off-screen target. A change of size, or a first request for depth,
// remakes it and loses its contents; a target that has depth also serves requests without it.
GlRenderer::Target& GlRenderer::TargetFor(const std::string& name, int w, int h, bool depth) {
  // A zero size would give an incomplete framebuffer, so the smallest target is 1x1.
  w = std::max(w, 1);
  h = std::max(h, 1);
  auto it = targets_.find(name);
  if (it == targets_.end()) it = targets_.emplace(name, Target{}).first;
  Target& t = it->second;
  if (t.fbo && t.width == w && t.height == h && (!depth || t.depth)) return t;
  FreeTarget(t);
  gl.GenFramebuffers(1, &t.fbo);
  t.tex = MakeTexture(w, h, nullptr, false, true);
  gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
  if (depth) {
    gl.GenRenderbuffers(1, &t.depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  t.width = w;
  t.height = h;
  return t;
}

void GlRenderer::DrawLayers(World& world, Camera& main) {
  // The draws the frame's effects asked of their hidden cameras: one layer each, its depth
  // only, into the effect's target.
  for (const RenderSystem::RenderRecord& rec : world.System<RenderSystem>().renders()) {
    Camera* cam = rec.view.Get();
    // Skips records without a camera, the main camera's own drawing, and ordinary renders that
    // name no replacement shader.
    if (!cam || cam == &main || rec.target == "screen" || rec.replacementShader.empty()) continue;
    Target& t = TargetFor(rec.target, rec.width, rec.height, true);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl.Viewport(0, 0, t.width, t.height);
    // The background's alpha matters: drawn surfaces write alpha 1, so with a background alpha of
    // 0 the effect can tell covered pixels from empty ones.
    gl.ClearColor(rec.background.r, rec.background.g, rec.background.b, rec.background.a);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    // Makes DrawMeshes set u_replace, so the fragment shader writes packed depth in place of a lit
    // colour.
    replace_ = true;
    // The camera gets the mask recorded for this draw only while its meshes are collected, then
    // its own back, so the World sees no change.
    const int mask = cam->cullingMask;
    cam->cullingMask = rec.cullingMask;
    DrawMeshes(world, *cam, Projection(*cam) * View(*cam));
    cam->cullingMask = mask;
    replace_ = false;
    gl.Disable(GL_CULL_FACE);
    // Puts the state back to what DrawScene left, so that the passes after this are neither
    // depth-tested nor blended.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::UpdateFogTexture(World& world) {
  // Cleared first, so each early return below leaves the frame without fog.
  fogOn_ = false;
  auto* fog = world.FindSystem<FogOfWar>();
  // A fog nobody reveals (no revealer records yet) would hide the whole level.
  if (!fog || !fog->enabled() || !fog->revealing()) return;
  const int n = fog->cellsPerSide();
  if (n <= 0) return;
  fogOn_ = true;
  // The shader subtracts xy and divides by z to get 0..1 across the map; DrawMeshes sends its own
  // on/off value in place of the fourth number.
  fogRect_ = {fog->origin().x, fog->origin().z, fog->worldSize(), 1.0f};
  // Reading the whole grid is costly, so a texture of the right size is kept while the fog isn't
  // changing.
  if (fogTexture_ && fogCells_ == n && !fog->isUpdating()) return;
  std::vector<unsigned char> cells(static_cast<size_t>(n) * n);
  const float cs = fog->cellSize();
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // Samples the middle of a cell: with a cell size of 2, cell 0 is tested at 1 and cell 1 at
      // 3.
      Vec3 p = fog->origin() + Vec3((x + 0.5f) * cs, 0.0f, (z + 0.5f) * cs);
      // Visible wins over explored. The lit shader turns the value into brightness from 0.12 to 1:
      // 255 gives full light, 128 about 0.56, and 0 the darkest 0.12.
      cells[static_cast<size_t>(z) * n + x] =
          fog->IsVisible(p) ? 255 : fog->IsExplored(p) ? 128 : 0;
    }
  // A different cell count needs a new texture; otherwise the same one is refilled.
  if (!fogTexture_ || fogCells_ != n) {
    if (fogTexture_) gl.DeleteTextures(1, &fogTexture_);
    fogTexture_ = MakeTexture(n, n, cells.data(), true, true);
    fogCells_ = n;
  } else {
    gl.BindTexture(GL_TEXTURE_2D, fogTexture_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, n, n, 0, GL_RED, GL_UNSIGNED_BYTE, cells.data());
  }
}

// Draws the visible renderers for a camera in three stages: collect and sort them, upload all
// their matrices in one buffer, then issue one instanced call per run of equal material and mesh.
// DrawScene uses it for the lit picture and DrawLayers for packed depth. Depth testing and winding
// are set by the caller.
void GlRenderer::DrawMeshes(World& world, Camera& camera, const Mat4& viewProj) {
  struct Item {
    Material* material;
    GpuMesh* mesh;
    Mat4 model;
    float distance;
    bool transparent;
  };
  std::vector<Item> items;
  const Vec3 eye = camera.viewPosition();
  for (Renderer* r : world.System<RenderSystem>().renderers()) {
    if (r->mesh.empty() || !r->isActiveAndEnabled()) continue;
    if (!camera.SeesLayer(r->gameObject().layer())) continue;
    // A renderer reported as not visible is still drawn when its visibility is forced.
    if (!r->isVisible() && !r->forcedVisibility()) continue;
    Mat4 unit;
    GpuMesh* mesh = MeshFor(world, r->mesh, unit);
    if (!mesh) continue;
    Material* m = r->sharedMaterial().get();
    // Two factors combine: a colour alpha of 0.8 with an _echoMix of 0.25 gives 0.8 * 0.75 = 0.6.
    // The same product is worked out again when the colour is sent. No material counts as opaque
    // white.
    float alpha = (m ? MaterialColor(*m).a : 1.0f) * (1.0f - (m ? m->GetFloat("_echoMix") : 0.0f));
    if (alpha <= 0.0f) continue;
    // The unit mesh is sized and centred first, then placed by the object's transform.
    Mat4 model = r->transform().localToWorldMatrix() * unit;
    float d = glm::length(Vec3(model[3]) - eye);
    // Only this alpha decides what is blended. Transparent texels in a picture on an opaque
    // material do not move it into the blended group.
    items.push_back({m, mesh, model, d, alpha < 1.0f});
  }
  // Opaque by material then mesh (few state changes, one draw per pair); see-through ones
  // after, back to front.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.transparent) return a.distance > b.distance;
    // Ordering by address means nothing in itself; it only brings equal pairs together so that
    // they can share a draw.
    return std::tie(a.material, a.mesh) < std::tie(b.material, b.mesh);
  });
  // Filled in the sorted order, so the data of item i starts at float i * 25. The batches below
  // depend on that, so the items must not be reordered after this.
  instances_.clear();
  instances_.reserve(items.size() * kInstanceFloats);
  for (const Item& it : items) {
    const float* m = &it.model[0][0];
    instances_.insert(instances_.end(), m, m + 16);
    // A flattened axis has no inverse; its normals keep the model's directions then.
    glm::mat3 basis(it.model);
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a scale of (2,
    // 1, 1) turns into (0.5, 1, 1) for them. The shader normalises the result, so its length
    // doesn't matter.
    glm::mat3 n = std::abs(glm::determinant(basis)) > 1e-12f ? glm::transpose(glm::inverse(basis))
                                                             : basis;
    const float* nf = &n[0][0];
    instances_.insert(instances_.end(), nf, nf + 9);
  }
  gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                instances_.data(), GL_STREAM_DRAW);

  const unsigned p = litProgram_;
  gl.UseProgram(p);
  gl.UniformMatrix4fv(U(p, "u_viewProj"), 1, GL_FALSE, &viewProj[0][0]);
  gl.Uniform3f(U(p, "u_cameraPos"), eye.x, eye.y, eye.z);
  auto& globals = world.System<ShaderGlobals>();
  // A neutral, slightly blue grey is used until the game sets an ambient colour.
  Color ambient = globals.HasColor("_AmbientLight") ? globals.GetColor("_AmbientLight")
                                                    : Color{0.38f, 0.38f, 0.42f, 1.0f};
  gl.Uniform3f(U(p, "u_ambient"), ambient.r, ambient.g, ambient.b);
  // Lights: directional ones first, then the nearest others.
  std::vector<Light*> lights;
  for (Light* l : lights_)
    if (l->enabled() && l->intensity > 0.0f) lights.push_back(l);
  // Directional lights lead because they reach everything; the cut to kMaxLights below then drops
  // the farthest local lights first.
  std::stable_sort(lights.begin(), lights.end(), [&](Light* a, Light* b) {
    bool da = a->type == LightType::Directional, db = b->type == LightType::Directional;
    if (da != db) return da;
    return glm::length(a->transform().position() - eye) <
           glm::length(b->transform().position() - eye);
  });
  if (lights.size() > kMaxLights) lights.resize(kMaxLights);
  // Zero-filled because the whole arrays are uploaded whatever the count.
  float pos[kMaxLights * 4] = {0}, dir[kMaxLights * 4] = {0}, col[kMaxLights * 4] = {0};
  int count = 0;
  for (Light* l : lights) {
    Vec3 lp = l->transform().position(), ld = l->transform().forward();
    // These codes are the ones kLitFragment compares u_lightPos.w against.
    float type = l->type == LightType::Spot ? 0.0f : l->type == LightType::Directional ? 1.0f
                                                                                      : 2.0f;
    // spotAngle is the full cone, so 60 degrees gives the cosine of 30, about 0.87. Only the spot
    // branch of the shader reads it.
    float cosOuter = std::cos(l->spotAngle * 0.5f * mathf::DEG_2_RAD);
    // One row each for position and type, direction and cone, colour and range. The range is kept
    // above zero because the shader divides by it.
    const float vals[3][4] = {{lp.x, lp.y, lp.z, type},
                              {ld.x, ld.y, ld.z, cosOuter},
                              {l->color.r * l->intensity, l->color.g * l->intensity,
                               l->color.b * l->intensity, std::max(l->range, 0.001f)}};
    std::memcpy(pos + 4 * count, vals[0], sizeof vals[0]);
    std::memcpy(dir + 4 * count, vals[1], sizeof vals[1]);
    std::memcpy(col + 4 * count, vals[2], sizeof vals[2]);
    ++count;
  }
  if (count == 0) {
    // A scene without lights still shows its shapes: a soft light from above.
    const float vals[3][4] = {{0, 0, 0, 1.0f}, {0.3f, -0.9f, 0.3f, 0}, {0.6f, 0.6f, 0.6f, 1}};
    std::memcpy(pos, vals[0], sizeof vals[0]);
    std::memcpy(dir, vals[1], sizeof vals[1]);
    std::memcpy(col, vals[2], sizeof vals[2]);
    count = 1;
  }
  // The shader stops at this count, so the unused zero entries are not evaluated.
  gl.Uniform1i(U(p, "u_lightCount"), count);
  gl.Uniform1i(U(p, "u_replace"), replace_ ? 1 : 0);
  gl.Uniform4fv(U(p, "u_lightPos"), kMaxLights, pos);
  gl.Uniform4fv(U(p, "u_lightDir"), kMaxLights, dir);
  gl.Uniform4fv(U(p, "u_lightColor"), kMaxLights, col);
  gl.Uniform4f(U(p, "u_fogRect"), fogRect_.x, fogRect_.y, fogRect_.z, fogOn_ ? 1.0f : 0.0f);
  gl.Uniform1i(U(p, "u_tex"), 0);
  gl.Uniform1i(U(p, "u_fog"), 1);
  // Unit 1 keeps the fog for all the draws below, with white in its place when there is none. Unit
  // 0 must be active again afterwards: the material textures, and any picture TextureFile loads in
  // the loop, bind to the active unit.
  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, fogOn_ ? fogTexture_ : whiteTexture_);
  gl.ActiveTexture(GL_TEXTURE0);

  const float time = globals.GetFloat("_TIME");
  bool blending = false;
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    // Extends a run over opaque items of equal material and mesh. Items A A A B, then two
    // see-through ones, give draws of 3, 1, 1 and 1 instances; the see-through ones stay single to
    // keep their back-to-front order.
    while (j < items.size() && !items[i].transparent && items[j].material == items[i].material &&
           items[j].mesh == items[i].mesh && !items[j].transparent)
      ++j;
    const Item& it = items[i];
    // The see-through items are all at the end, so blending is switched on once. They stop writing
    // depth, so that one doesn't cut out another, while the opaque depth still hides them.
    if (it.transparent && !blending) {
      gl.Enable(GL_BLEND);
      // Alpha has its own factors so that coverage builds up: 0.5 drawn over an opaque 1 gives 0.5
      // + 1 * 0.5 = 1, not less.
      gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl.DepthMask(GL_FALSE);
      blending = true;
    }
    Color c = it.material ? MaterialColor(*it.material) : Color::white;
    if (it.material) c.a *= 1.0f - it.material->GetFloat("_echoMix");
    Color e = it.material ? it.material->GetColor("_EmissionColor") : Color::clear;
    // A lamp's self-illumination (2 when fully lit) scales its glow.
    if (it.material && it.material->HasProperty("_SelfIllumination")) {
      // Halved so that 2 gives the full emission colour and 1 gives half; negative values count as
      // dark.
      const float k = std::max(0.0f, it.material->GetFloat("_SelfIllumination")) * 0.5f;
      e = Color{e.r * k, e.g * k, e.b * k, e.a};
    }
    gl.Uniform4f(U(p, "u_color"), c.r, c.g, c.b, c.a);
    gl.Uniform3f(U(p, "u_emission"), e.r, e.g, e.b);
    Vec2 scale{1.0f}, offset{0.0f};
    unsigned tex = whiteTexture_;
    if (it.material) {
      scale = it.material->mainTextureScale();
      offset = it.material->mainTextureOffset();
      // A scrolling texture moves with the shared clock.
      Vec4 scroll = it.material->GetVector("_ScrollSpeed");
      offset += Vec2(scroll.x, scroll.y) * time;
      std::string name = it.material->mainTexture();
      // With no name, or a picture that failed to load, the white texture stays and the plain
      // colour shows.
      if (!name.empty())
        if (const Texture* t = TextureFile(world, "textures/" + name + ".png")) tex = t->id;
    }
    gl.Uniform4f(U(p, "u_uvST"), scale.x, scale.y, offset.x, offset.y);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    // Set for each batch, since the batch before may have been of the other kind.
    if (it.mesh->twoSided) gl.Disable(GL_CULL_FACE);
    else gl.Enable(GL_CULL_FACE);
    gl.BindVertexArray(it.mesh->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // ES 3.0 has no draw call that takes a first instance, so the pointers are moved to the
    // batch's start instead: a batch beginning at item 3 starts at byte 300.
    const size_t base = i * kInstanceFloats * sizeof(float);
    const int stride = kInstanceFloats * sizeof(float);
    for (int a = 0; a < 7; ++a) {
      // In floats from the start of an instance: a = 1 is the second matrix column at 4, a = 5 the
      // second normal column at 16 + 3 = 19.
      size_t off = a < 4 ? a * 4 : 16 + (a - 4) * 3;
      gl.VertexAttribPointer(3 + a, a < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<void*>(base + off * sizeof(float)));
    }
    const int n = static_cast<int>(j - i);
    gl.DrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr, n);
    ++stats_.drawCalls;
    ++stats_.meshBatches;
    stats_.meshInstances += n;
    stats_.triangles += it.mesh->indexCount / 3 * n;
    i = j;
  }
  // Left on, these would affect whatever is drawn next, and depth writes that stay off would also
  // block the next depth clear.
  if (blending) {
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
  }
}

// Draws the triangles collected in vertices3D_ with one texture and shape, then empties the list.
// Geometry that needs another texture or the round look must be collected after a flush, or it
// takes on the settings of this one.
void GlRenderer::Flush3D(const Mat4& viewProj, unsigned texture, bool round) {
  if (vertices3D_.empty()) return;
  gl.UseProgram(unlitProgram_);
  gl.UniformMatrix4fv(U(unlitProgram_, "u_viewProj"), 1, GL_FALSE, &viewProj[0][0]);
  gl.Uniform1i(U(unlitProgram_, "u_tex"), 0);
  gl.Uniform1i(U(unlitProgram_, "u_round"), round ? 1 : 0);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.BindVertexArray(dynamicVao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices3D_.size() * sizeof(Vertex3D)),
                vertices3D_.data(), GL_STREAM_DRAW);
  gl.DrawArrays(GL_TRIANGLES, 0, static_cast<int>(vertices3D_.size()));
  ++stats_.drawCalls;
  vertices3D_.clear();
}

// Collects marks, strips and particles in turn and flushes after each group, so later groups blend
// over earlier ones. The caller's depth test is still on: solid meshes hide these shapes, but the
// shapes write no depth themselves.
void GlRenderer::DrawBillboards(World& world, Camera& camera, const Mat4& viewProj) {
  const Vec3 right = camera.transform().right(), up = camera.transform().up();
  const Vec3 eye = camera.viewPosition();
  // du and dv are half extents, so the quad is twice as wide and high as they are long. Its
  // corners are sent as two triangles that share the diagonal from corner 0 to corner 2.
  auto quad = [&](Vec3 c, Vec3 du, Vec3 dv, Color a, Color b) {
    // du across, dv along; a at the start (-dv), b at the end (+dv).
    Vec3 p[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
    Color col[4] = {a, a, b, b};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3})
      vertices3D_.push_back({p[k].x, p[k].y, p[k].z, uv[k][0], uv[k][1], col[k].r, col[k].g,
                             col[k].b, col[k].a});
  };
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.DepthMask(GL_FALSE);

  // Projectors and decals: flat marks on what they face.
  for (Projector* pr : projectors_) {
    if (!pr->enabled()) continue;
    const Transform& t = pr->transform();
    Vec3 f = t.forward();
    // Where the projection meets the ground (or its far end when it looks away from it).
    float dist = f.y < -0.01f ? std::min(-t.position().y / f.y, pr->farClipPlane)
                              : pr->nearClipPlane + 1.0f;
    // Stops slightly short so that the mark doesn't flicker against the ground, taken to be at
    // height 0: a projector 3 above it looking straight down has dist = 3, and its mark lies 0.02
    // above.
    Vec3 c = t.position() + f * (dist - 0.02f);
    // Half the height of the mark. An orthographic projector has the same size at any distance;
    // one with a 90 degree view grows with it, to a half height of 3 at distance 3.
    float half = pr->orthographic
                     ? pr->orthographicSize
                     : std::tan(pr->fieldOfView * 0.5f * mathf::DEG_2_RAD) * dist;
    Color col = pr->material ? MaterialColor(*pr->material) : Color{0, 0, 0, 0.5f};
    quad(c, t.right() * half * pr->aspectRatio, t.up() * half, col, col);
  }
  for (DecalSystem* ds : decals_) {
    if (!ds->enabled()) continue;
    auto* rend = ds->GetComponent<Renderer>();
    Color col = rend && rend->sharedMaterial() ? MaterialColor(*rend->sharedMaterial())
                                               : Color{0.15f, 0.02f, 0.02f, 0.85f};
    // The cut decal geometry, already lifted off its surface.
    for (const DecalsMeshRenderer& m : ds->renderers()) {
      for (int i : m.triangles) {
        if (i < 0 || static_cast<size_t>(i) >= m.vertices.size()) continue;
        const Vec3& p = m.vertices[static_cast<size_t>(i)];
        vertices3D_.push_back({p.x, p.y, p.z, 0.5f, 0.5f, col.r, col.g, col.b, col.a});
      }
    }
  }
  Flush3D(viewProj, whiteTexture_, false);

  // Strips through their points, facing the camera.
  for (Renderer* r : world.System<RenderSystem>().renderers()) {
    auto* line = dynamic_cast<LineRenderer*>(r);
    // A strip needs two points; this also keeps the division by n - 1 below away from zero.
    if (!line || !line->isActiveAndEnabled() || line->positionCount() < 2) continue;
    Color tint = line->sharedMaterial() ? MaterialColor(*line->sharedMaterial()) : Color::white;
    const int n = line->positionCount();
    for (int i = 0; i + 1 < n; ++i) {
      Vec3 a = line->GetPosition(i), b = line->GetPosition(i + 1);
      if (!line->useWorldSpace) {
        a = line->transform().TransformPoint(a);
        b = line->transform().TransformPoint(b);
      }
      Vec3 along = b - a;
      // Perpendicular to both the segment and the line of sight, so the strip shows its full width
      // to the eye.
      Vec3 side = glm::cross(along, (a + b) * 0.5f - eye);
      // The cross product vanishes for a segment of no length or one seen end on; normalising it
      // would then divide by zero.
      if (glm::length(side) < 1e-6f) continue;
      side = glm::normalize(side);
      // Fractions count points, not length: with 5 points, segment 1 runs from 0.25 to 0.5 however
      // long it is. Neighbouring segments share the value, so width and colour carry on across the
      // joint.
      float ta = static_cast<float>(i) / (n - 1), tb = static_cast<float>(i + 1) / (n - 1);
      float wa = mathf::Lerp(line->startWidth, line->endWidth, ta) * 0.5f;
      float wb = mathf::Lerp(line->startWidth, line->endWidth, tb) * 0.5f;
      Color ca = Lerp(line->startColor, line->endColor, ta) * tint;
      Color cb = Lerp(line->startColor, line->endColor, tb) * tint;
      Vec3 p[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
      Color col[4] = {ca, ca, cb, cb};
      for (int k : {0, 1, 2, 0, 2, 3})
        vertices3D_.push_back({p[k].x, p[k].y, p[k].z, 0.5f, 0.5f, col[k].r, col[k].g, col[k].b,
                               col[k].a});
    }
  }
  Flush3D(viewProj, whiteTexture_, false);

  // Particles: round camera-facing quads.
  for (ParticleSystem* ps : particleSystems_) {
    if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
    if (!camera.SeesLayer(ps->gameObject().layer())) continue;
    for (const Particle& pt : ps->particles()) {
      Color c = ps->ColorAt(pt);
      // Size is the full width, while quad takes half extents.
      float h = pt.size * 0.5f;
      quad(pt.position, right * h, up * h, c, c);
      ++stats_.particles;
    }
  }
  // The round setting fades each quad to nothing at its rim, so the particles need no picture of
  // their own.
  Flush3D(viewProj, whiteTexture_, true);
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_BLEND);
}

// Replays the blits recorded for this camera in order, each as one full-screen triangle. A pass
// reads the scene's texture or a named target and writes to another target or to the window. It
// expects the scene in frameTexture_[0] and the layers already drawn.
void GlRenderer::DrawEffects(World& world, Camera& camera, int width, int height) {
  // `picture` below points into this list, so the list has to stay alive and unchanged for the
  // whole function.
  const auto blits = world.System<RenderSystem>().blits();
  const std::string& name = camera.gameObject().name();
  // The camera's first pass reads its picture; the others read what earlier passes drew.
  const std::string* picture = nullptr;
  size_t last = 0;
  for (size_t i = 0; i < blits.size(); ++i)
    if (blits[i].camera == name) {
      if (!picture) picture = &blits[i].source;
      last = i;
    }
  if (!picture) return;
  // Turns a recorded name into a GL texture: no name gives the black one, and the name the first
  // pass read from stands for the camera's picture.
  const auto textureOf = [&](const std::string& target, int w, int h) -> unsigned {
    if (target.empty()) return blackTexture_;
    if (target == *picture) return frameTexture_[0];
    auto it = targets_.find(target);
    if (it != targets_.end()) return it->second.tex;
    return TargetFor(target, w, h, false).tex;
  };
  const unsigned p = postProgram_;
  gl.UseProgram(p);
  gl.BindVertexArray(postVao_);
  gl.Uniform1i(U(p, "u_tex"), 0);
  gl.Uniform1i(U(p, "u_tex2"), 1);
  gl.Uniform1i(U(p, "u_tex3"), 2);
  gl.Uniform1f(U(p, "u_time"), world.System<ShaderGlobals>().GetFloat("_TIME"));
  for (size_t i = 0; i < blits.size(); ++i) {
    const RenderSystem::BlitRecord& b = blits[i];
    if (b.camera != name) continue;
    // Mode 0 with these defaults is a plain copy, used for a blit without a material or with an
    // unknown shader.
    int mode = 0, keys = 0;
    Color color = Color::white;
    Vec4 params(0.0f), p2(0.0f), p3(0.0f), p4(0.0f);
    unsigned tex2 = blackTexture_, tex3 = blackTexture_;
    if (const Material* m = b.materialCopy.get()) {
      const std::string& s = m->shader();
      color = MaterialColor(*m);
      if (s == "Hidden/Fade") {
        mode = 1;
        params.x = m->GetFloat("_Amount");
      } else if (s == "Hidden/Tint") {
        mode = 2;
        // A tint that sets no amount applies in full, whereas a fade without one reads whatever
        // GetFloat returns.
        params.x = m->HasProperty("_Amount") ? m->GetFloat("_Amount") : 1.0f;
      } else if (s == "Hidden/ColorGrading") {
        mode = 3;
        params.x = m->GetFloat("_Blend");
        if (!m->HasProperty(Material::MAIN_COLOR)) color = {0.85f, 0.92f, 1.05f, 1.0f};
      } else if (s == "Hidden/Grayscale") {
        mode = 5;
      } else if (s == "Hidden/RetroCameraEffect") {
        mode = 4;
        static constexpr const char* kKeys[] = {"NOISE_ON",        "CHROMATIC_ON",
                                                "DISPLACEMENT_ON", "VIGNETTE_ON",
                                                "NOISE_BOTTOM_ON", "BOTTOM_STRETCH_ON",
                                                "RADIAL_DISTORTION_ON", "SCANLINES_ON"};
        // Entry k sets bit 1 << k, so RADIAL_DISTORTION_ON, at index 6, becomes the 64 that the
        // shader's retro() tests. Reordering the table would switch on the wrong effects.
        for (int k = 0; k < 8; ++k)
          if (m->IsKeywordEnabled(kKeys[k])) keys |= 1 << k;
        // The order of these components is the one listed at the top of retro() in kPostFragment.
        params = {m->GetFloat("_StaticIntensity"), m->GetFloat("_ChromaticAberration"),
                  m->GetFloat("_Vignette"), m->GetFloat("_Gamma")};
        p2 = {m->GetFloat("_NoiseBottomHeight"), m->GetFloat("_NoiseBottomIntensity"),
              m->GetFloat("_RadialDistortion"), m->GetFloat("_RadialDistortionCurvature")};
        p3 = {m->GetFloat("_ScanlineSize"), m->GetFloat("_ScanlineIntensity"),
              m->GetFloat("_DisplacementAmplitude"), m->GetFloat("_DisplacementFrequency")};
        const Vec4 jolt = m->GetVector("_OffsetPos");
        p4 = {jolt.x, jolt.y, m->GetFloat("_OffsetNoiseX"), m->GetFloat("_OffsetNoiseY")};
      } else if (s == "Hidden/FastBloom") {
        // Pass 1 extracts the bright parts and pass 2 blurs; any other pass number lays the glow
        // over the picture, and only that one needs the second texture.
        mode = b.pass == 1 ? 6 : b.pass == 2 ? 7 : 8;
        params = m->GetVector("_Parameter");
        p2 = m->GetVector("_OffsetsA");
        p3 = m->GetVector("_OffsetsB");
        if (mode == 8) tex2 = textureOf(m->GetTexture("_Bloom"), 1, 1);
      } else if (s == "Hidden/WallVisionOutline") {
        mode = 9;
        color = m->GetColor("_Color");
        params = {m->GetFloat("_GlowStrength"), m->GetFloat("_PatternScale"),
                  m->GetFloat("_PatternWeight"), m->GetFloat("_Aspect")};
        tex2 = textureOf(m->GetTexture("_Silhouette"), 1, 1);
        tex3 = textureOf(m->GetTexture("_Occluder"), 1, 1);
      } else if (!missingReported_.contains(s)) {
        // Remembered by shader name, so the warning appears once and not on every frame.
        missingReported_[s] = true;
        world.log().Warningf("no screen pass for the shader '{}': the picture passes unchanged", s);
      }
    }
    // The camera's last pass goes to the window whatever destination it names, so the picture
    // always arrives there.
    const bool toScreen = b.destination == "screen" || i == last;
    int w = width, h = height;
    if (toScreen) {
      gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
      Target& t = TargetFor(b.destination, b.destinationWidth, b.destinationHeight, false);
      gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      w = t.width;
      h = t.height;
    }
    // A target can be smaller than the window, as with a bloom at reduced size, so the viewport
    // follows each destination.
    gl.Viewport(0, 0, w, h);
    gl.ActiveTexture(GL_TEXTURE2);
    gl.BindTexture(GL_TEXTURE_2D, tex3);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, tex2);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, textureOf(b.source, b.sourceWidth, b.sourceHeight));
    // The effects use this to turn pixel offsets into texture coordinates: at a width of 1000, the
    // rim offset of 1.5 pixels is 0.0015. An unrecorded size falls back to the full picture.
    gl.Uniform2f(U(p, "u_size"), static_cast<float>(b.sourceWidth > 0 ? b.sourceWidth : width),
                 static_cast<float>(b.sourceHeight > 0 ? b.sourceHeight : height));
    gl.Uniform1i(U(p, "u_mode"), mode);
    gl.Uniform1i(U(p, "u_keys"), keys);
    gl.Uniform4f(U(p, "u_color"), color.r, color.g, color.b, color.a);
    gl.Uniform4f(U(p, "u_params"), params.x, params.y, params.z, params.w);
    gl.Uniform4f(U(p, "u_p2"), p2.x, p2.y, p2.z, p2.w);
    gl.Uniform4f(U(p, "u_p3"), p3.x, p3.y, p3.z, p3.w);
    gl.Uniform4f(U(p, "u_p4"), p4.x, p4.y, p4.z, p4.w);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.effectPasses;
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.Viewport(0, 0, width, height);
}

// Reads whichever framebuffer is bound, which is the window's after Draw, and returns RGBA rows
// from the top. It has to run before the buffers are swapped.
std::vector<unsigned char> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4 change places, then 1 and
  // 3, and row 2 stays where it is.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + y * row, pixels.begin() + (y + 1) * row,
                     pixels.begin() + (height - 1 - y) * row);
  return pixels;
}

bool GlRenderer::WriteScreenshot(const std::string& path, int width, int height,
                                 std::string& error) const {
  auto pixels = ReadPixels(width, height);
  // Blending may leave other alpha values in the frame, which would make the PNG partly
  // see-through; every fourth byte, starting at 3, is an alpha.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // The last argument is the length of a row in bytes, and the writer returns 0 on failure.
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    error = "could not write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace engine::gfx
