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
  r.system_ = this;
  r.slot_ = static_cast<std::uint32_t>(entries_.size());
  Entry& e = entries_.emplace_back();
  e.transform = &r.transform();
  e.renderer = &r;
  e.visible = r.visible_;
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
  out.reserve(entries_.size());
  for (const Entry& e : entries_)
    if (e.renderer) out.push_back(e.renderer);
  return out;
}

void RenderSystem::AfterLateUpdate() {
  UpdateVisibility();
}

inline float RenderSystem::Moved(std::uint32_t stamp, float reach, float* shifted) {
  PoseRecord& p = poses_[stamp % kPoses];
  if (p.stamp != stamp || poseStamp_ - stamp >= kPoses) return std::numeric_limits<float>::infinity();
  if (p.motionStamp != poseStamp_) MeasureMotion(p);
  if (shifted) *shifted = p.shift;
  return p.turn * (reach + p.shift) + p.shift;
}

void RenderSystem::Arm(Entry& e, float moved, float shifted) const {
  // From now on the planes may move by at most turn * (reach + shift) + shift, with turn and
  // shift what the path adds from here and reach the box's from the eye as it is now; the
  // room is split between the two, and both are rounded down a little.
  const double room = (static_cast<double>(e.margin) - moved * (1.0 + 1e-4)) * 0.999;
  if (std::isinf(room)) {
    e.turnLimit = e.shiftLimit = std::numeric_limits<double>::infinity();
    return;
  }
  if (!(room > 0.0)) {
    e.turnLimit = pathTurn_;
    e.shiftLimit = pathShift_;
    return;
  }
  const double reach = static_cast<double>(e.reach) + shifted;
  const double turn = reach > 0.0 ? std::min(room / (2.0 * reach), 1.0) : 1.0;
  e.turnLimit = pathTurn_ + turn;
  e.shiftLimit = pathShift_ + (room - turn * reach) / (1.0 + turn);
}

namespace {
// isActiveAndEnabled, read in place: a renderer always has its object.
inline bool Live(const Renderer& r) {
  return r.enabled() && !r.destroying() && r.gameObject().activeInHierarchy();
}
}  // namespace

inline bool RenderSystem::Quiet(const Entry& e) const {
  return e.mode == Entry::kLive && e.seen == e.visible && e.generation == viewsGeneration_;
}

void RenderSystem::RebuildMembers() {
  // Destroyed renderers leave their places; the others move up and learn their new ones.
  if (forgotten_) {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].renderer) continue;
      if (kept != i) entries_[kept] = entries_[i];
      entries_[kept].renderer->slot_ = static_cast<std::uint32_t>(kept);
      ++kept;
    }
    entries_.resize(kept);
    forgotten_ = false;
  }
  members_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    const Renderer& r = *e.renderer;
    if (r.forced_)
      e.mode = *r.forced_ ? Entry::kShown : Entry::kHidden;
    else
      e.mode = Live(r) ? Entry::kLive : Entry::kOff;
    e.quiet = Quiet(e);
    if (e.mode != Entry::kOff || e.visible) members_.push_back(static_cast<std::uint32_t>(i));
  }
  passEpoch_ = world().liveEpoch();
  passFrom_ = entries_.size();
  forcedChanged_ = false;
  membersChanged_ = false;
}

// One renderer's answer. The quick visit trusts what the list keeps: the mode as of the last
// rebuild (a renderer that goes off since is caught below when it was seen, and an unseen one
// stays unseen) and, while every view sees every layer, no layer. The full one reads it all.
template <bool kFull>
inline void RenderSystem::Visit(size_t i, bool single) {
  Entry& e = entries_[i];
  Renderer* r = e.renderer;
  if (!r) return;
  Entry::Mode mode = e.mode;
  if constexpr (kFull) {
    if (r->forced_)
      mode = *r->forced_ ? Entry::kShown : Entry::kHidden;
    else
      mode = Live(*r) ? Entry::kLive : Entry::kOff;
  }
  bool now = mode == Entry::kShown;
  if (mode == Entry::kLive) {
    const std::uint32_t version = e.transform->version();
    int layer = kFull || !allLayers_ ? r->gameObject().layer() : e.layer;
    bool still = e.generation == viewsGeneration_ && e.layer == layer;
    if (still && e.version != version) {
      // A transform written with the pose it had (an idle limb, a shadow at rest) leaves the
      // box as it was tested, to the bit: nothing changed.
      if (kFull || Live(*r)) {
        const Bounds b = r->bounds();
        still = std::memcmp(&b, &e.box, sizeof b) == 0;
        if (still) e.version = version;
      } else {
        still = false;
      }
    }
    if (still && e.pose != poseStamp_) {
      if (single) {
        if (std::isnan(e.margin)) Anchor(e);
        float shifted = 0.0f;
        const float moved = Moved(e.pose, e.reach, &shifted);
        still = moved < e.margin;
        if (still) Arm(e, moved, shifted);
      } else {
        still = false;
      }
    }
    if (still) {
      // Nothing it depends on changed enough to change the answer.
      now = e.seen && (kFull || Live(*r));
    } else if (kFull || Live(*r)) {
      if (!kFull && allLayers_) layer = r->gameObject().layer();  // kept for a later mask
      const Bounds b = r->bounds();
      for (const View& v : lastViews_)
        if (v.camera->SeesLayer(layer) && v.frustum.Sees(b)) {
          now = true;
          break;
        }
      e.generation = viewsGeneration_;
      e.pose = poseStamp_;
      e.version = version;
      e.layer = layer;
      e.box = b;
      e.seen = now;
      // With one view the room the box has is worked out when a still box first needs it
      // (a moving one never does); a layer the view leaves out stays unseen in any pose.
      if (!single)
        e.margin = -1.0f;
      else if (!lastViews_[0].camera->SeesLayer(layer))
        e.margin = std::numeric_limits<float>::infinity();
      else
        e.margin = std::numeric_limits<float>::quiet_NaN();
      e.reach = 0.0f;
      // Looked at again when the view next moves (a hidden layer never needs it).
      if (std::isinf(e.margin)) {
        e.turnLimit = e.shiftLimit = std::numeric_limits<double>::infinity();
      } else {
        e.turnLimit = pathTurn_;
        e.shiftLimit = pathShift_;
      }
    }
  }
  if (now != e.visible) {
    e.visible = now;
    e.quiet = !kFull && Quiet(e);
    Notify(*r, now);
  } else {
    e.quiet = !kFull && Quiet(e);
  }
}

void RenderSystem::UpdateVisibility() {
  // A renderer that is not pinned, not live and not shown has nothing to do in the pass, and
  // can only come back by a change the world's live epoch or a pin notes.
  if (forcedChanged_ || membersChanged_ || passEpoch_ != world().liveEpoch() ||
      passFrom_ != entries_.size())
    RebuildMembers();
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
        p.inverseLength[i] = l2 > 0.0f ? 1.0f / std::sqrt(l2) : 0.0f;
      }
      p.eyeLength = Magnitude(p.eye);
      if (flat) p.stamp = 0;
      // The step from the last pose, added to the path (a little more, for the rounding);
      // without the last pose there is no measure of it and every box is looked at again.
      PoseRecord& last = poses_[(poseStamp_ - 1) % kPoses];
      if (lensesKept && last.stamp == poseStamp_ - 1) {
        MeasureMotion(last);
        pathTurn_ += last.turn * (1.0 + 1e-4) + 1e-9;
        pathShift_ += last.shift * (1.0 + 1e-4) + 1e-9;
      } else if (lensesKept) {
        ++viewsGeneration_;
      }
    }
    std::swap(views_, lastViews_);
  }
  allLayers_ = std::all_of(lastViews_.begin(), lastViews_.end(),
                           [](const View& v) { return v.cullingMask == -1; });

  // Notices may create or destroy renderers: walk by place, re-reading each entry; the ones
  // made during the walk wait for the next pass. A notice that may have woken, switched off,
  // pinned or destroyed one sends the rest of the walk through every entry, read in full.
  // A live box whose transform, views and layer are as they were, and whose room the view's
  // path has not used up, keeps its answer unlooked at; a seen one is still checked for
  // having gone off since the list was made.
  const size_t n = entries_.size();
  size_t rest = n;
  const double turned = pathTurn_, travelled = pathShift_;
  const bool quick = allLayers_ && viewsGeneration_ == passGeneration_;
  passGeneration_ = viewsGeneration_;
  const std::uint32_t* members = members_.data();
  const size_t count = members_.size();
  const Entry* entries = entries_.data();  // read again after a visit: a notice may add some
  for (size_t k = 0; k < count; ++k) {
    const size_t i = members[k];
    if (quick) {
      // The quick look runs on until a member needs a visit.
      const Entry* e = &entries[i];
      while (e->quiet && turned <= e->turnLimit && travelled <= e->shiftLimit &&
             e->version == e->transform->version() && (!e->seen || Live(*e->renderer))) {
        if (++k == count) break;
        e = &entries[members[k]];
      }
      if (k == count) break;
    }
    Visit<false>(members[k], single);
    entries = entries_.data();
    if (forcedChanged_ || membersChanged_ || passEpoch_ != world().liveEpoch()) {
      rest = members[k] + 1;
      break;
    }
  }
  for (size_t i = rest; i < n; ++i) Visit<true>(i, single);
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

void RenderSystem::Anchor(Entry& e) {
  const PoseRecord& p = poses_[e.pose % kPoses];
  if (p.stamp != e.pose) {
    e.margin = -1.0f;
    return;
  }
  const Bounds& b = e.box;
  const auto length = [](Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); };
  const float eyeToBox = length(b.center - p.eye);
  const float size = length(b.extents);
  e.reach = eyeToBox + size;
  // Room for the rounding of the plane sums, which grows with the coordinates (the box's
  // centre lies within eyeToBox of the eye).
  const float slack = 1e-3f + 1e-5f * (2.0f * (p.eyeLength + eyeToBox) + size);
  e.margin = p.frustum.Margin(b, e.seen, p.inverseLength) - slack;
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
    for (const Entry& e : entries_)
      if (const Renderer* r = e.renderer; r && r->isActiveAndEnabled() &&
                                          camera.SeesLayer(r->gameObject().layer()) &&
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
