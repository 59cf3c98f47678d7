#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/Scratch.h"
#include "engine/base/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/World.h"

namespace engine {

// Made together so that none of them is first made from inside a frame hook.
RenderSystem::RenderSystem(World& world) : WorldSystem(world) {
  world.System<Screen>();
  world.System<Materials>();
  world.System<ShaderGlobals>();
}

void RenderSystem::Register(Renderer& r) {
  renderers_.emplace_back(&r);
}
void RenderSystem::Register(Camera& c) {
  cameras_.emplace_back(&c);
}

std::vector<Camera*> RenderSystem::cameras() const {
  std::vector<Camera*> out;
  for (const auto& c : cameras_)
    if (c) out.push_back(c.Get());
  return out;
}

std::vector<Renderer*> RenderSystem::renderers() const {
  std::vector<Renderer*> out;
  out.reserve(renderers_.size());
  for (const auto& r : renderers_)
    if (r) out.push_back(r.Get());
  return out;
}

void RenderSystem::AfterLateUpdate() {
  UpdateVisibility();
}

inline float RenderSystem::Moved(std::uint32_t stamp, float reach) {
  PoseRecord& p = poses_[stamp % kPoses];
  if (p.stamp != stamp || poseStamp_ - stamp >= kPoses) return std::numeric_limits<float>::infinity();
  if (p.motionStamp != poseStamp_) MeasureMotion(p);
  return p.turn * (reach + p.shift) + p.shift;
}

void RenderSystem::UpdateVisibility() {
  // A renderer that is not pinned, not live and not shown has nothing to do in the pass, and
  // can only come back by a change the world's live epoch or a pin notes.
  if (forcedChanged_ || passEpoch_ != world().liveEpoch() || passFrom_ != renderers_.size()) {
    std::erase_if(renderers_, [](const Ref<Renderer>& r) { return !r; });
    passMembers_.clear();
    for (size_t i = 0; i < renderers_.size(); ++i) {
      const Renderer* r = renderers_[i].Get();
      if (r->forced_ || r->visible_ || r->isActiveAndEnabled()) passMembers_.push_back(i);
    }
    passEpoch_ = world().liveEpoch();
    passFrom_ = renderers_.size();
    forcedChanged_ = false;
  }
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
  // Each camera's pose, shake and planes are read once for the whole pass.
  views_.clear();
  for (auto& c : cameras_)
    if (c->isActiveAndEnabled()) {
      const Vec3 eye = c->viewPosition();
      const Camera::Lens lens = c->ViewLens();
      views_.push_back(
          {c.Get(), c->cullingMask, lens, eye, Camera::MakeFrustum(lens, eye, c->viewRotation())});
    }
  const auto sameLens = [](const View& a, const View& b) {
    return a.camera == b.camera && a.cullingMask == b.cullingMask && a.lens == b.lens;
  };
  const auto samePose = [](const View& a, const View& b) {
    return a.eye == b.eye && std::memcmp(&a.frustum, &b.frustum, sizeof(Camera::Frustum)) == 0;
  };
  const bool lensesKept =
      std::equal(views_.begin(), views_.end(), lastViews_.begin(), lastViews_.end(), sameLens);
  const bool posesKept = lensesKept && std::equal(views_.begin(), views_.end(),
                                                   lastViews_.begin(), lastViews_.end(), samePose);
  const bool single = views_.size() == 1;
  if (!posesKept) {
    // A moving view keeps the generation only when it is the one: the margins are its own.
    if (!lensesKept || !single) ++viewsGeneration_;
    ++poseStamp_;
    if (single) {
      PoseRecord& p = poses_[poseStamp_ % kPoses];
      p.stamp = poseStamp_;
      p.eye = views_[0].eye;
      p.frustum = views_[0].frustum;
      p.motionStamp = 0;
      bool flat = false;  // a plane without a normal: nothing can be kept from this pose
      for (int i = 0; i < Camera::Frustum::kPlanes; ++i) {
        const float l2 = p.frustum.nx[i] * p.frustum.nx[i] + p.frustum.ny[i] * p.frustum.ny[i] +
                         p.frustum.nz[i] * p.frustum.nz[i];
        flat = flat || !(l2 > 0.0f);
        p.inverseLength2[i] = l2 > 0.0f ? 1.0f / l2 : 0.0f;
      }
      if (flat) p.stamp = 0;
    }
    std::swap(views_, lastViews_);
  }
  const std::vector<View>& live = lastViews_;

  // Notices may create or destroy renderers: walk by index, re-reading each entry; the ones
  // made during the walk wait for the next pass.
  const auto visit = [&](Renderer* r) {
    bool now = false;
    if (r->forced_) {
      now = *r->forced_;
    } else if (r->enabled() && !r->destroying() && r->gameObject().activeInHierarchy()) {
      // (isActiveAndEnabled, read in place: a renderer always has its object)
      const std::uint32_t version = r->transform().version();
      const int layer = r->gameObject().layer();
      const bool still = r->seenGeneration_ == viewsGeneration_ && r->seenVersion_ == version &&
                         r->seenLayer_ == layer && r->seenFrom_ == r->localBounds;
      if (still && r->seenPose_ != poseStamp_ && single && std::isnan(r->seenMargin_))
        Anchor(*r);
      if (still && (r->seenPose_ == poseStamp_ ||
                    (single && Moved(r->seenPose_, r->seenReach_) < r->seenMargin_))) {
        now = r->seen_;  // nothing it depends on changed enough to change the answer
      } else {
        const Bounds b = r->bounds();
        for (const View& v : live)
          if (v.camera->SeesLayer(layer) && v.frustum.Sees(b)) {
            now = true;
            break;
          }
        r->seenGeneration_ = viewsGeneration_;
        r->seenPose_ = poseStamp_;
        r->seenVersion_ = version;
        r->seenLayer_ = layer;
        r->seenFrom_ = r->localBounds;
        r->seen_ = now;
        // With one view the room the box has is worked out when a still box first needs it
        // (a moving one never does); a layer the view leaves out stays unseen in any pose.
        if (!single)
          r->seenMargin_ = -1.0f;
        else if (!live[0].camera->SeesLayer(layer))
          r->seenMargin_ = std::numeric_limits<float>::infinity();
        else
          r->seenMargin_ = std::numeric_limits<float>::quiet_NaN();
        r->seenReach_ = 0.0f;
      }
    }
    if (now != r->visible_) Notify(*r, now);
  };
  const size_t n = renderers_.size();
  size_t rest = n;
  for (size_t k = 0; k < passMembers_.size(); ++k) {
    const size_t i = passMembers_[k];
    if (Renderer* r = renderers_[i].Get()) visit(r);
    if (forcedChanged_ || passEpoch_ != world().liveEpoch()) {
      rest = i + 1;  // a notice may have woken another renderer: the rest reads them all
      break;
    }
  }
  for (size_t i = rest; i < n; ++i)
    if (Renderer* r = renderers_[i].Get()) visit(r);
}

void RenderSystem::Notify(Renderer& r, bool now) {
  r.visible_ = now;
  Scratch<Ref<Component>> targets;
  for (const auto& comp : r.gameObject().components()) targets->emplace_back(comp.get());
  for (auto& t : *targets) {
    Component* c = t.Get();
    if (!c) continue;
    world().Guard(*c, now ? "OnBecameVisible" : "OnBecameInvisible", [&] {
      if (now)
        c->OnBecameVisible();
      else
        c->OnBecameInvisible();
    });
  }
}

void RenderSystem::Anchor(Renderer& r) {
  const PoseRecord& p = poses_[r.seenPose_ % kPoses];
  if (p.stamp != r.seenPose_) {
    r.seenMargin_ = -1.0f;
    return;
  }
  const Bounds b = r.bounds();
  const auto length = [](Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); };
  const float eyeToBox = length(b.center - p.eye);
  const float size = length(b.extents);
  r.seenReach_ = eyeToBox + size;
  // Room for the rounding of the plane sums, which grows with the coordinates.
  const float slack = 1e-3f + 1e-5f * (length(b.center) + size + length(p.eye) + eyeToBox);
  r.seenMargin_ = p.frustum.Margin(b, r.seen_) - slack;
}

void RenderSystem::MeasureMotion(PoseRecord& p) {
  // A plane's value at a point w is n.w + d with d = k - n.eye (k fixed by the lens), so
  // between two poses it changes by (n1 - n0).(w - eye1) - n0.(eye1 - eye0): at most
  // |n1 - n0| (reach + shift) + |n0| shift for a box within reach of the old eye.
  const PoseRecord& now = poses_[poseStamp_ % kPoses];
  float turn2 = 0.0f;
  for (int i = 0; i < Camera::Frustum::kPlanes; ++i) {
    const float dx = now.frustum.nx[i] - p.frustum.nx[i];
    const float dy = now.frustum.ny[i] - p.frustum.ny[i];
    const float dz = now.frustum.nz[i] - p.frustum.nz[i];
    turn2 = std::max(turn2, (dx * dx + dy * dy + dz * dz) * p.inverseLength2[i]);
  }
  p.turn = std::sqrt(turn2);
  p.shift = Magnitude(now.eye - p.eye);
  p.motionStamp = poseStamp_;
}

void RenderSystem::BeginFrame() {
  renderCount_ = 0;
}

void RenderSystem::EndOfFrame() {
  blitCount_ = 0;
  temporaryCount_ = 0;
  if (!imagesWanted_) return;
  std::vector<Camera*> live;
  for (auto& c : cameras_)
    if (c && c->isActiveAndEnabled()) live.push_back(c.Get());
  std::stable_sort(live.begin(), live.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  for (Camera* c : live) RenderCamera(*c);
}

void RenderSystem::RenderCamera(Camera& camera) {
  // A camera an effect draws from inside another's effects draws its picture only.
  if (inCamera_) return;
  inCamera_ = true;
  currentCamera_ = camera.gameObject().name();
  effects_.clear();
  for (const auto& c : camera.gameObject().components())
    if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && e->enabled())
      effects_.emplace_back(e);
  for (Ref<ImageEffect>& r : effects_)
    if (ImageEffect* e = r.Get()) world().Guard(*e, "OnPreRender", [&] { e->OnPreRender(); });
  // An effect may switch itself or another off before the pictures.
  std::erase_if(effects_, [](const Ref<ImageEffect>& r) { return !r || !r->enabled(); });
  if (!effects_.empty()) {
    RenderTarget screen{"screen", camera.pixelWidth(), camera.pixelHeight(), 24};
    RenderTarget source = GetTemporary(screen.width, screen.height, 16);
    for (size_t i = 0; i < effects_.size(); ++i) {
      RenderTarget destination =
          i + 1 == effects_.size() ? screen : GetTemporary(screen.width, screen.height, 16);
      if (ImageEffect* e = effects_[i].Get())
        world().Guard(*e, "OnRenderImage", [&] { e->OnRenderImage(source, destination); });
      source = destination;
    }
  }
  inCamera_ = false;
}

void RenderSystem::RenderNow(Camera& camera) {
  int seen = 0;
  // A switched-off camera draws when asked, as long as its object is there.
  if (camera.gameObject().activeInHierarchy()) {
    const Camera::Frustum f = camera.ViewFrustum();
    for (const Ref<Renderer>& r : renderers_)
      if (r && r->isActiveAndEnabled() && camera.SeesLayer(r->gameObject().layer()) &&
          f.Sees(r->bounds()))
        ++seen;
  }
  const RenderTarget* t = camera.targetTexture;
  if (renderCount_ == renders_.size()) renders_.emplace_back();
  RenderRecord& rec = renders_[renderCount_++];
  rec.camera = camera.gameObject().name();
  rec.target = t ? std::string_view(t->name) : std::string_view("screen");
  rec.seen = seen;
  rec.width = t ? t->width : camera.pixelWidth();
  rec.height = t ? t->height : camera.pixelHeight();
  rec.cullingMask = camera.cullingMask;
  rec.replacementShader = camera.replacementShader;
  rec.background = camera.backgroundColor;
  rec.view = Ref<Camera>(&camera);
  if (imagesWanted_) RenderCamera(camera);
}

void RenderSystem::Blit(const RenderTarget& source, const RenderTarget& destination,
                        const Material* material, int pass) {
  if (blitCount_ == blits_.size()) {
    blits_.emplace_back();
    blitMaterials_.push_back(std::make_shared<Material>());
  }
  const size_t i = blitCount_++;
  BlitRecord& b = blits_[i];
  b.camera = currentCamera_;
  b.source = source.name;
  b.destination = destination.name;
  b.pass = pass;
  b.sourceWidth = source.width;
  b.sourceHeight = source.height;
  b.destinationWidth = destination.width;
  b.destinationHeight = destination.height;
  if (material) {
    b.material = material->name();
    *blitMaterials_[i] = *material;
    b.materialCopy = blitMaterials_[i];
  } else {
    b.material.clear();
    b.materialCopy = nullptr;
  }
}

RenderTarget RenderSystem::GetTemporary(int width, int height, int depthBits) {
  const size_t i = static_cast<size_t>(temporaryCount_++);
  if (i == temporaryNames_.size()) temporaryNames_.push_back("temporary " + std::to_string(i + 1));
  return {temporaryNames_[i], width, height, depthBits};
}

}  // namespace engine
