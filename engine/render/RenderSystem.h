#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class ImageEffect;
class Material;
class Renderer;
class Transform;

// Rendering as state. After LateUpdate it works out which renderers a camera sees and
// tells their objects (OnBecameVisible / OnBecameInvisible, also to disabled components);
// at the end of the frame, when something draws the pictures (a window, a test), it runs
// each camera's image effects and records their blits and the draws they ask for.
class RenderSystem final : public WorldSystem {
 public:
  explicit RenderSystem(World& world);
  int order() const override { return 100; }  // after the animation and tween systems

  void Register(Renderer& r);
  // A renderer's pinned visibility changed.
  void NoteForced() { forcedChanged_ = true; }
  void Register(Camera& c);

  // Every camera that has woken and not gone, in the order they woke.
  std::vector<Camera*> cameras() const;
  // The first of them the test accepts, or null; builds no list.
  template <typename F>
  Camera* FindCamera(F&& accept) const {
    for (const auto& c : cameras_)
      if (Camera* cam = c.Get(); cam && accept(*cam)) return cam;
    return nullptr;
  }
  // Every renderer that has woken and not gone, in the order they woke.
  std::vector<Renderer*> renderers() const;

  void AfterLateUpdate() override;
  void EndOfFrame() override;

  // Runs the visibility pass now (tests that move things and look at once).
  void UpdateVisibility();

  // Image effects run only while something draws what they record: a window, or a test
  // that looks at the blits. A headless game pays nothing for them.
  void SetImagesWanted(bool wanted) { imagesWanted_ = wanted; }
  bool imagesWanted() const { return imagesWanted_; }

  struct BlitRecord {
    std::string camera;
    std::string source;
    std::string destination;
    std::string material;  // empty for a plain copy
    int pass = -1;
    int sourceWidth = 0, sourceHeight = 0;
    int destinationWidth = 0, destinationHeight = 0;
    // The material as it was at the blit (effects pass temporary ones); null for a copy.
    std::shared_ptr<const Material> materialCopy;
  };
  // What the image effects drew in the last frame, in order. The records are kept from frame
  // to frame and rewritten in place, so a frame of effects allocates nothing once warm.
  std::span<const BlitRecord> blits() const { return {blits_.data(), blitCount_}; }
  void Blit(const RenderTarget& source, const RenderTarget& destination, const Material* material,
            int pass);
  // A draw of one camera asked for outside the frame's own (Camera::Render), also of a camera
  // switched off: what it drew into and how many renderers it saw. The record of a frame's
  // draws is emptied when the next frame begins.
  struct RenderRecord {
    std::string camera;
    std::string target;  // "screen" without a target texture
    int seen = 0;
    int width = 0, height = 0;  // of the target
    int cullingMask = -1;
    std::string replacementShader;  // empty: every renderer's own material
    Color background;
    Ref<Camera> view;  // the camera, for a viewer that draws the record
  };
  void RenderNow(Camera& camera);
  std::span<const RenderRecord> renders() const { return {renders_.data(), renderCount_}; }
  void BeginFrame() override;
  // The image drawing goes to now (null: the screen).
  void SetActiveTarget(const RenderTarget* target) { activeTarget_ = target; }
  const RenderTarget* activeTarget() const { return activeTarget_; }

  // A temporary image for this frame's effects.
  RenderTarget GetTemporary(int width, int height, int depthBits = 0);

 private:
  void RenderCamera(Camera& camera);

  // What the visibility pass keeps of each renderer that has woken, in the order they woke,
  // side by side so that a pass over still boxes reads little more than this list and their
  // transforms' versions. A destroyed renderer's place is empty until the list is next rebuilt.
  struct Entry {
    // What the quick look of a pass reads, first.
    const Transform* transform = nullptr;
    // How far the view may turn and travel along its path (pathTurn_, pathShift_) before
    // the answer needs a look; until then a still box is not looked at.
    double turnLimit = 0.0;
    double shiftLimit = 0.0;
    std::uint32_t version = 0;  // the transform's, as last tested
    // Live as of the last rebuild, tested in the views' current generation, and shown as
    // last seen: only such a renderer may go unlooked at.
    bool quiet = false;
    bool seen = false;
    bool visible = false;  // the renderer's isVisible()
    enum Mode : std::uint8_t { kLive, kOff, kShown, kHidden };
    Mode mode = kOff;  // as of the last rebuild: live, off, or pinned shown or hidden
    Renderer* renderer = nullptr;
    // The pass's last answer came from the views' generation (0: test again, e.g. the
    // local box changed) and pose, and the layer; with one view, how far the box reached
    // from its eye and how far the planes could move before the answer changes (NaN: not
    // worked out yet).
    std::uint64_t generation = 0;
    std::uint32_t pose = 0;
    float reach = 0.0f;
    float margin = -1.0f;
    int layer = 0;
    Bounds box;  // the world box as last tested
  };
  std::vector<Entry> entries_;
  // The entries a visibility pass has to look at (pinned, live or shown), by place, as of the
  // world's live epoch: most sit on inactive objects.
  std::vector<std::uint32_t> members_;
  std::uint64_t passEpoch_ = 0;
  size_t passFrom_ = 0;  // entries_.size() then
  bool membersChanged_ = false;  // a renderer went away
  void RebuildMembers();
  bool Quiet(const Entry& e) const;
  std::uint64_t passGeneration_ = 0;  // the views' generation the last pass ran in
  template <bool kFull>
  void Visit(size_t i, bool single);
  friend class Renderer;
  void Forget(std::uint32_t slot) {
    entries_[slot].renderer = nullptr;
    entries_[slot].quiet = false;
    membersChanged_ = true;
    forgotten_ = true;
  }
  bool forgotten_ = false;  // some places are empty
  void NoteBoundsChanged(std::uint32_t slot) {
    entries_[slot].generation = 0;
    entries_[slot].quiet = false;
  }
  bool forcedChanged_ = true;
  std::vector<Ref<Camera>> cameras_;
  bool allLayers_ = true;  // every live view sees every layer: a layer change changes nothing
  // The live cameras' views as a pass saw them. The generation moves when the set of views,
  // a mask or a lens changes (with more than one view, also when one moves); a renderer
  // whose box has not changed since a pass of this generation and pose keeps that answer.
  struct View {
    Camera* camera;
    int cullingMask;
    Camera::Lens lens;
    Vec3 eye;
    Camera::Frustum frustum;
  };
  std::vector<View> views_;
  std::vector<View> lastViews_;
  std::uint64_t viewsGeneration_ = 1;
  // With one view, its recent poses by stamp: a renderer tested at one of them keeps its
  // answer while the view has not moved far enough since to cross the room its box had.
  static constexpr std::uint32_t kPoses = 32;
  struct PoseRecord {
    std::uint32_t stamp = 0;
    Vec3 eye{0.0f};
    Camera::Frustum frustum;
    float inverseLength2[Camera::Frustum::kPlanes] = {};
    float inverseLength[Camera::Frustum::kPlanes] = {};
    float eyeLength = 0.0f;
    // How far the current pose lies from this one (see Moved), as of motionStamp.
    std::uint32_t motionStamp = 0;
    float turn = 0.0f;  // the largest change of a plane's normal, per unit of its length
    float shift = 0.0f;  // how far the eye moved
  };
  PoseRecord poses_[kPoses];
  std::uint32_t poseStamp_ = 1;
  // How far the single view has turned and travelled, summed from pose to pose: the motion
  // between any two poses is at most the difference of the sums.
  double pathTurn_ = 0.0;
  double pathShift_ = 0.0;
  // Lets a still box go unlooked at until the view's path could have used up what is left
  // of its room, `moved` of it gone already and the eye `shifted` since its pose.
  void Arm(Entry& e, float moved, float shifted) const;
  // An upper bound on how far a plane moved at a box `reach` from the pose's eye since
  // `stamp`; infinite once the stamp is too old.
  float Moved(std::uint32_t stamp, float reach, float* shifted = nullptr);
  void MeasureMotion(PoseRecord& p);
  // Works out the room a still renderer's box had at the pose it was last tested in.
  void Anchor(Entry& e);
  // Tells the renderer's object that it came into or went out of view.
  [[gnu::cold]] void Notify(Renderer& r, bool now);
  std::vector<BlitRecord> blits_;
  size_t blitCount_ = 0;
  // Kept across frames: a blit's material is copied into the one of its place.
  std::vector<std::shared_ptr<Material>> blitMaterials_;
  std::vector<RenderRecord> renders_;
  size_t renderCount_ = 0;
  std::vector<std::string> temporaryNames_;
  bool imagesWanted_ = false;
  const RenderTarget* activeTarget_ = nullptr;
  std::string currentCamera_;
  std::vector<Ref<ImageEffect>> effects_;
  bool inCamera_ = false;
  int temporaryCount_ = 0;
};

}  // namespace engine
