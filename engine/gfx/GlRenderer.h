#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
class Component;
class DecalSystem;
class GlyphAtlas;
class Light;
class ParticleSystem;
class Projector;
class Widget;
class Label;
class Material;
class Sprite;
class World;
}  // namespace engine

namespace engine::gfx {

// Draws a World's rendering state with OpenGL every frame: the main camera's view of the
// renderers' meshes (lit by the scene's lights, batched by material and mesh into instanced
// draws), particles, strips, projectors and decals, the fog of war, the camera's colour
// effects as full-screen passes, then the widgets in screen space. Needs a current context
// (Window::Open).
class GlRenderer {
 public:
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Null with the reason when a shader does not build.
  static std::unique_ptr<GlRenderer> Create(bool gles, std::string& error);

  // One frame into the default framebuffer of `width` × `height` pixels.
  void Draw(World& world, int width, int height);

  struct Stats {
    int drawCalls = 0;
    int meshBatches = 0;
    int meshInstances = 0;
    int triangles = 0;
    int widgetQuads = 0;
    int particles = 0;
    int effectPasses = 0;
  };
  const Stats& stats() const { return stats_; }

  // The last drawn frame, RGBA, top row first.
  std::vector<unsigned char> ReadPixels(int width, int height) const;
  // Writes the last drawn frame as a PNG; false with the reason.
  bool WriteScreenshot(const std::string& path, int width, int height, std::string& error) const;

 private:
  GlRenderer() = default;
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool twoSided = false;  // mesh files may wind either way
  };
  struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
  };
  struct Vertex2D {
    float x, y, u, v;
    float r, g, b, a;
  };
  struct Vertex3D {
    float x, y, z, u, v;
    float r, g, b, a;
  };
  // A unit mesh scaled per instance (boxes, planes, cylinders, spheres), or one made to size.
  struct MeshKey {
    int shape = 0;
    Vec3 size{1.0f};
    std::string asset;
    bool operator<(const MeshKey& o) const {
      return std::tie(shape, size.x, size.y, size.z, asset) <
             std::tie(o.shape, o.size.x, o.size.y, o.size.z, o.asset);
    }
  };

  bool Build(bool gles, std::string& error);
  // One walk over the World's components per frame sorts out what each pass draws.
  void Gather(World& world);
  enum class Kind { Other, Light, Projector, Decals, Particles, Widget };
  Kind KindOf(Component& c);
  GpuMesh* MeshFor(World& world, const MeshSpec& want, Mat4& unitToLocal);
  GpuMesh Upload(const MeshData& data);
  const Texture* TextureFile(World& world, const std::string& relativePath);
  const Texture* AtlasTexture(World& world, const std::string& atlasName);
  const Texture* GlyphTexture(World& world, int pixelSize, const GlyphAtlas*& atlas);

  void DrawScene(World& world, Camera& camera, int width, int height);
  void DrawMeshes(World& world, Camera& camera, const Mat4& viewProj);
  void DrawBillboards(World& world, Camera& camera, const Mat4& viewProj);
  void DrawEffects(World& world, Camera& camera, int width, int height);
  // A named image the effects draw into, made (again) at the size asked for.
  struct Target {
    unsigned fbo = 0, tex = 0, depth = 0;
    int width = 0, height = 0;
  };
  Target& TargetFor(const std::string& name, int w, int h, bool depth);
  void FreeTarget(Target& t);
  void DrawLayers(World& world, Camera& main);
  void DrawWidgets(World& world, int width, int height);
  void UpdateFogTexture(World& world);
  void Flush3D(const Mat4& viewProj, unsigned texture, bool additive);

  // Widget quads: gathered and drawn in runs of one texture and one clip.
  void Quad2D(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color c);
  void Flush2D();
  void SetUiState(unsigned texture, bool alphaOnly, const Rect* clip);
  void DrawSprite(World& world, Sprite& s, Rect screen, Color c);
  void DrawLabel(World& world, Label& l, Rect screen, float scale);

  unsigned litProgram_ = 0, unlitProgram_ = 0, uiProgram_ = 0, postProgram_ = 0;
  unsigned instanceVbo_ = 0;
  unsigned dynamicVao_ = 0, dynamicVbo_ = 0;
  unsigned uiVao_ = 0, uiVbo_ = 0;
  unsigned postVao_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned blackTexture_ = 0;
  std::map<std::string, Target, std::less<>> targets_;
  bool replace_ = false;  // meshes draw their depth only (a layer for a screen effect)
  unsigned fogTexture_ = 0;
  int fogCells_ = 0;
  bool fogOn_ = false;
  Vec4 fogRect_{0.0f};
  unsigned frameBuffer_[2] = {0, 0}, frameTexture_[2] = {0, 0}, depthBuffer_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool gles_ = false;

  std::unordered_map<std::type_index, Kind> kinds_;
  std::vector<Light*> lights_;
  std::vector<Projector*> projectors_;
  std::vector<DecalSystem*> decals_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<ParticleSystem*> uiParticleSystems_;  // under a widget group: in UI space
  std::vector<Widget*> widgets_;

  std::map<MeshKey, GpuMesh> meshes_;
  std::map<std::string, Texture, std::less<>> textures_;
  std::map<std::string, bool, std::less<>> missingReported_;
  std::vector<float> instances_;
  std::vector<Vertex3D> vertices3D_;
  std::vector<Vertex2D> vertices2D_;
  unsigned uiTexture_ = 0;
  bool uiAlphaOnly_ = false;
  bool uiClipped_ = false;
  Rect uiClip_{};
  bool widgetClipped_ = false;
  Rect widgetClip_{};
  int uiWidth_ = 0, uiHeight_ = 0;
  Stats stats_;
};

}  // namespace engine::gfx
