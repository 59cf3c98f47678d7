/*
 * Plays a controller as one state machine per layer. In each pass Advance picks transitions, moves
 * the state times on, sends clip events, works out root motion, calls the IK handlers and puts
 * bound bones back at rest. The controller is shared and read-only; what changes lives in params_
 * and layers_, which run parallel to its parameters and layers and are rebuilt by ResetState.
 * Handlers may reset, swap or destroy the animator in the middle of a pass, so resets and swaps
 * raise generation_, and the pass compares it after calling out.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/AnimationSystem.h"
#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Animator)

namespace {
// Key in warned_ for the missing controller, which keeps that warning to one per animator.
constexpr int kNoController = 0;

// Exact equality, signed zeros and NaNs included.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Animator::Read(Fields& f) {
  f.field("controller", controllerName_)
      .field("applyRootMotion", applyRootMotion)
      .field("speed", speed_)
      .field("updateMode", updateMode_);
}

AnimationSystem* Animator::system() const {
  return &world().System<AnimationSystem>();
}

// Loads the controller early. Parameter, state and layer calls that come sooner load it themselves
// through EnsureController.
void Animator::Awake() {
  EnsureController();
}

void Animator::OnEnable() {
  // An animator switched off and on again (a pooled object's new life) starts afresh.
  if (wasDisabled_ && controller_) ResetState();
  wasDisabled_ = false;
  system()->Register(*this);
}

void Animator::OnDisable() {
  wasDisabled_ = true;
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Unregister(*this);
}

// If OnDisable has already run, Remove finds no entry left to take off and does nothing.
void Animator::OnDestroy() {
  if (auto* s = world().FindSystem<AnimationSystem>()) s->Unregister(*this);
}

// ---- Controller -------------------------------------------------------------------------

bool Animator::EnsureController() const {
  if (controller_) return true;
  // One try per name: after a failure, later calls return false at once until SetController clears
  // loadTried_.
  if (loadTried_ || controllerName_.empty()) return false;
  loadTried_ = true;
  auto c = system()->LoadController(controllerName_);
  if (!c) {
    world().log().Errorf("Animator on '{}': controller \"{}\" could not be loaded",
                         gameObject().name(), controllerName_);
    return false;
  }
  // Const getters load on demand, hence the cast. ResetState has to follow the assignment, as it
  // sizes params_ and layers_ from controller_.
  auto* self = const_cast<Animator*>(this);
  self->controller_ = std::move(c);
  self->ResetState();
  return true;
}

// The old controller is dropped even when the new one fails to load. generation_ is raised here as
// well because ResetState, which also raises it, runs only on success.
void Animator::SetController(std::string_view name) {
  controllerName_ = std::string(name);
  controller_.reset();
  loadTried_ = false;
  ++generation_;
  EnsureController();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // A null controller also clears the name and counts as tried, so EnsureController leaves the
  // animator without one.
  controller_ = std::move(controller);
  controllerName_ = controller_ ? controller_->name : std::string();
  loadTried_ = true;
  if (controller_) ResetState();
  ++generation_;
}

const AnimatorController* Animator::controller() const {
  EnsureController();
  return controller_.get();
}

// Starts the controller afresh; controller_ must be set. The new generation_ tells a pass in
// progress to stop, since its layer references point into the vector reassigned here.
void Animator::ResetState() {
  ++generation_;
  const AnimatorController& c = *controller_;
  params_.assign(c.parameters.size(), Param{});
  for (size_t i = 0; i < c.parameters.size(); ++i) {
    params_[i].f = c.parameters[i].defaultFloat;
    params_[i].i = c.parameters[i].defaultInt;
    params_[i].b = c.parameters[i].defaultBool;
  }
  paramIndex_.clear();
  for (size_t i = 0; i < c.parameters.size(); ++i)
    paramIndex_.emplace_back(c.parameters[i].hash, static_cast<int>(i));
  // Sorted by hash for the binary search in ParameterIndex. The stable sort keeps the parameter
  // declared first in front when two share a hash.
  std::stable_sort(paramIndex_.begin(), paramIndex_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  layers_.assign(c.layers.size(), Layer{});
  for (size_t i = 0; i < c.layers.size(); ++i) {
    layers_[i].current = c.layers[i].defaultState;
    // Layer 0 gets full weight whatever its defaultWeight says.
    layers_[i].weight = i == 0 ? 1.0f : c.layers[i].defaultWeight;
  }
  goals_ = {};
  lookAt_ = {};
  deltaPosition_ = Vec3(0.0f);
  deltaRotation_ = kIdentity;
  // Bones return to the pose they were bound in before the binding is dropped. Otherwise the next
  // BindBones would take a moved pose for the rest pose.
  for (Bone& b : bones_) {
    if (b.bound && b.transform) {
      b.transform->SetLocalPosition(b.restPosition);
      b.transform->SetLocalRotation(b.restRotation);
    }
    b = Bone{};
  }
  bonesBound_ = false;
}

// ---- Parameters ---------------------------------------------------------------------------

// The controller's FindParameter, from a table made when the controller was taken on: game
// code sets parameters by hash many times a frame.
int Animator::ParameterIndex(int hash) const {
  // Finds the first entry whose hash is not below the wanted one; the end of the table or a
  // different hash there means there is no such parameter.
  auto it = std::lower_bound(paramIndex_.begin(), paramIndex_.end(), hash,
                             [](const std::pair<int, int>& e, int h) { return e.first < h; });
  return it != paramIndex_.end() && it->first == hash ? it->second : -1;
}

// Finds a parameter and checks its type for the setters and getters. On null a setter does nothing
// and a getter returns zero or false. The pointer lies inside controller_->parameters, so its
// distance from the start is also the index into params_.
const AnimatorParameter* Animator::Parameter(int id, AnimatorParameterType type,
                                             const char* call) const {
  if (!EnsureController()) {
    if (warned_.insert({kNoController, 0}).second)
      world().log().Warningf("[Warning] Animator on '{}' has no controller ({})",
                             gameObject().name(), call);
    return nullptr;
  }
  int i = ParameterIndex(id);
  if (i >= 0) {
    const AnimatorParameter& p = controller_->parameters[i];
    // A trigger passes as a bool, so SetBool and GetBool accept it; a bool does not pass as a
    // trigger.
    bool fits = p.type == type ||
                (type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
    if (fits) return &p;
  }
  // insert reports whether the key is new, so a wrong call repeated in every frame logs once per
  // hash and type.
  if (warned_.insert({id, static_cast<int>(type)}).second)
    world().log().Warningf(
        "[Warning] Animator on '{}': {}: controller \"{}\" has no {} parameter "
        "with hash {}",
        gameObject().name(), call, controller_->name, EnumToString(type), id);
  return nullptr;
}

#define VORLANE_PARAM_INDEX(p) static_cast<size_t>((p)-controller_->parameters.data())

void Animator::SetFloat(int id, float value) {
  if (auto* p = Parameter(id, AnimatorParameterType::Float, "SetFloat"))
    params_[VORLANE_PARAM_INDEX(p)].f = value;
}
float Animator::GetFloat(int id) const {
  auto* p = Parameter(id, AnimatorParameterType::Float, "GetFloat");
  return p ? params_[VORLANE_PARAM_INDEX(p)].f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
  if (auto* p = Parameter(id, AnimatorParameterType::Int, "SetInteger"))
    params_[VORLANE_PARAM_INDEX(p)].i = value;
}
int Animator::GetInteger(int id) const {
  auto* p = Parameter(id, AnimatorParameterType::Int, "GetInteger");
  return p ? params_[VORLANE_PARAM_INDEX(p)].i : 0;
}
void Animator::SetBool(int id, bool value) {
  if (auto* p = Parameter(id, AnimatorParameterType::Bool, "SetBool"))
    params_[VORLANE_PARAM_INDEX(p)].b = value;
}
bool Animator::GetBool(int id) const {
  auto* p = Parameter(id, AnimatorParameterType::Bool, "GetBool");
  return p ? params_[VORLANE_PARAM_INDEX(p)].b : false;
}
// A trigger stays set from pass to pass until a transition that tests it starts, or until it is
// cleared by a call or a reset.
void Animator::SetTrigger(int id) {
  if (auto* p = Parameter(id, AnimatorParameterType::Trigger, "SetTrigger"))
    params_[VORLANE_PARAM_INDEX(p)].b = true;
}
void Animator::ResetTrigger(int id) {
  if (auto* p = Parameter(id, AnimatorParameterType::Trigger, "ResetTrigger"))
    params_[VORLANE_PARAM_INDEX(p)].b = false;
}
bool Animator::HasParameter(int id) const {
  return EnsureController() && ParameterIndex(id) >= 0;
}

#undef VORLANE_PARAM_INDEX

// ---- States -------------------------------------------------------------------------------

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  // Without a controller, a valid layer or a current state, the info is returned as constructed.
  // normalizedTime is not wrapped: 2.25 on a looping clip is a quarter into its third loop. speed
  // is the state's own, without its speed parameter or the animator's speed.
  AnimatorStateInfo info;
  if (!EnsureController() || layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const Layer& l = layers_[layer];
  if (l.current < 0) return info;
  const AnimatorState& s = controller_->layers[layer].states[l.current];
  info.shortNameHash = s.shortNameHash;
  info.fullPathHash = s.fullPathHash;
  info.tagHash = s.tagHash;
  info.normalizedTime = static_cast<float>(l.time);
  info.length = s.clip->length;
  info.speed = s.speed;
  info.loop = s.clip->looping();
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  // IsInTransition has checked the controller, the layer index and next, so they are used below
  // without further tests.
  if (!IsInTransition(layer)) return info;
  const Layer& l = layers_[layer];
  const AnimatorState& s = controller_->layers[layer].states[l.next];
  info.shortNameHash = s.shortNameHash;
  info.fullPathHash = s.fullPathHash;
  info.tagHash = s.tagHash;
  info.normalizedTime = static_cast<float>(l.nextTime);
  info.length = s.clip->length;
  info.speed = s.speed;
  info.loop = s.clip->looping();
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return EnsureController() && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[layer].next >= 0;
}

// Turns a state hash into a layer and a state index. Layer -1 searches the layers from 0 up and
// writes the first one that has the state back into layer. The caller must pass state as -1, or
// that search does not start. Each failed call logs a warning.
bool Animator::ResolveState(int hash, int& layer, int& state, const char* call) const {
  if (!EnsureController()) {
    if (warned_.insert({kNoController, 0}).second)
      world().log().Warningf("[Warning] Animator on '{}' has no controller ({})",
                             gameObject().name(), call);
    return false;
  }
  if (layer >= static_cast<int>(controller_->layers.size()) || layer < -1) {
    world().log().Warningf("[Warning] Animator on '{}': {}: no layer {}", gameObject().name(), call,
                           layer);
    return false;
  }
  if (layer >= 0) {
    state = controller_->FindState(layer, hash);
  } else {
    for (int i = 0; i < static_cast<int>(controller_->layers.size()) && state < 0; ++i) {
      state = controller_->FindState(i, hash);
      if (state >= 0) layer = i;
    }
  }
  if (state >= 0) return true;
  world().log().Warningf(
      "[Warning] Animator on '{}': {}: controller \"{}\" has no state with hash "
      "{} (layer {})",
      gameObject().name(), call, controller_->name, hash, layer);
  return false;
}

// Cuts to a state at once and drops any transition. prevTime equals time, so the next step covers
// only what is played from here, and fresh lets an event or exit time lying exactly on the start
// count.
void Animator::Jump(int layerIndex, int state, double normalizedTime) {
  Layer& l = layers_[layerIndex];
  l.current = state;
  l.time = l.prevTime = normalizedTime;
  l.fresh = true;
  l.next = -1;
  l.elapsed = l.duration = 0.0f;
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int state = -1;
  if (!ResolveState(stateHash, layer, state, "Play")) return;
  Layer& l = layers_[layer];
  if (normalizedTime == kKeepTime) {
    // With kKeepTime a state that is playing alone goes on undisturbed. A state that is being
    // faded out, or any other state, starts from 0.
    if (l.current == state && l.next < 0) return;
    normalizedTime = 0.0f;
  }
  if (!std::isfinite(normalizedTime) || normalizedTime < 0.0f) normalizedTime = 0.0f;
  Jump(layer, state, normalizedTime);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  Play(StringToHash(state), layer, normalizedTime);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTime) {
  int state = -1;
  if (!ResolveState(stateHash, layer, state, "CrossFade")) return;
  const Layer& l = layers_[layer];
  // The duration is a fraction of the current clip's length: 0.25 over a 2 s clip gives a fade of
  // 0.5 s. With no current state the length is 0, and StartTransition jumps.
  float length = l.current >= 0 ? controller_->layers[layer].states[l.current].clip->length : 0.0f;
  if (!std::isfinite(normalizedTime) || normalizedTime < 0.0f) normalizedTime = 0.0f;
  StartTransition(layer, state, std::max(0.0f, normalizedDuration) * length, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedTime) {
  CrossFade(StringToHash(state), normalizedDuration, layer, normalizedTime);
}

void Animator::StartTransition(int layerIndex, int destination, float duration, float offset) {
  Layer& l = layers_[layerIndex];
  // With no time to fade, or nothing to fade from, the state changes at once. This also keeps zero
  // out of the division by duration in Advance.
  if (duration <= 0.0f || l.current < 0) {
    Jump(layerIndex, destination, offset);
    return;
  }
  // A transition already under way is replaced: its destination is forgotten and the new fade
  // starts from current.
  l.next = destination;
  l.nextTime = l.nextPrevTime = offset;
  l.nextFresh = true;
  l.elapsed = 0.0f;
  l.duration = duration;
}

// ---- Layers -------------------------------------------------------------------------------

int Animator::layerCount() const {
  return EnsureController() ? static_cast<int>(controller_->layers.size()) : 0;
}

std::string Animator::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return controller_->layers[layer].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < layerCount(); ++i)
    if (controller_->layers[i].name == name) return i;
  return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    world().log().Warningf("[Warning] Animator on '{}': SetLayerWeight: no layer {}",
                           gameObject().name(), layer);
    return;
  }
  // The base layer's weight stays at 1; a request to change it is dropped without a warning.
  if (layer == 0) return;
  layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layers_[layer].weight;
}

// ---- Bones and IK -------------------------------------------------------------------------

void Animator::BindBones() {
  // Binds once per reset, so a missing child is reported once and not in every pass. The local
  // pose found now becomes the rest pose that WriteBones restores.
  if (bonesBound_ || !controller_) return;
  bonesBound_ = true;
  for (size_t i = 0; i < bones_.size(); ++i) {
    const std::string& path = controller_->bones[i];
    if (path.empty()) continue;
    Transform* t = transform().Find(path);
    if (!t) {
      world().log().Warningf("[Warning] Animator on '{}': bone {} \"{}\" is not a child",
                             gameObject().name(), EnumToString(static_cast<HumanBodyBones>(i)),
                             path);
      continue;
    }
    bones_[i].transform.Reset(t);
    bones_[i].restPosition = t->localPosition();
    bones_[i].restRotation = t->localRotation();
    // WriteBones compares against this normalized copy, while restRotation keeps the rotation as
    // it was read.
    bones_[i].restLocal = Normalize(bones_[i].restRotation);
    bones_[i].bound = true;
  }
}

// Null for a bone that is out of range, has no path or has no matching child. It binds on demand,
// so it also works before the first pass.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
  size_t i = static_cast<size_t>(bone);
  if (i >= bones_.size() || !EnsureController()) return nullptr;
  BindBones();
  return bones_[i].transform.Get();
}

// The last step of Advance: whatever handlers did to a bound bone's local position or rotation, a
// completed pass leaves it at rest.
void Animator::WriteBones() {
  // A bone already at rest is left alone: writing it again would mark its subtree moved.
  for (Bone& b : bones_) {
    if (!b.bound) continue;
    Transform* t = b.transform.Get();
    if (!t) continue;
    if (!SameBits(t->localPosition(), b.restPosition)) t->SetLocalPosition(b.restPosition);
    if (!SameBits(t->localRotation(), b.restLocal)) t->SetLocalRotation(b.restRotation);
  }
}

namespace {
// A goal beyond the last index is taken as index 3.
size_t GoalIndex(AvatarIKGoal g) {
  return std::min<size_t>(static_cast<size_t>(g), 3);
}
// Infinity gives 0, not 1, and NaN gives 0 as well, which clamp alone would let through.
float Weight(float w) {
  return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

// Goals and the look-at last for one pass: RunIK clears them before it calls the handlers, so they
// have to be set again from OnAnimatorIK each time.
void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 p) {
  goals_[GoalIndex(goal)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat q) {
  goals_[GoalIndex(goal)].rotation = q;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
  goals_[GoalIndex(goal)].positionWeight = Weight(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
  goals_[GoalIndex(goal)].rotationWeight = Weight(w);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  return goals_[GoalIndex(goal)].position;
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
  return goals_[GoalIndex(goal)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  return goals_[GoalIndex(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  return goals_[GoalIndex(goal)].rotationWeight;
}
void Animator::SetLookAtPosition(Vec3 p) {
  lookAt_.position = p;
}
void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
  lookAt_.weight = Weight(weight);
  lookAt_.bodyWeight = Weight(body);
  lookAt_.headWeight = Weight(head);
  lookAt_.eyesWeight = Weight(eyes);
  lookAt_.clampWeight = Weight(clamp);
}

// ---- The animation pass -------------------------------------------------------------------

float Animator::StateSpeed(const AnimatorState& s) const {
  // A negative speedParameter means the state has none. A product that is not finite stops the
  // state for this step; added to the state's time, a NaN would stay there.
  float v = s.speed;
  if (s.speedParameter >= 0) v *= params_[s.speedParameter].f;
  return std::isfinite(v) ? v : 0.0f;
}

bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
  // Every condition has to hold, so an empty list passes and leaves the decision to the exit time,
  // if there is one.
  for (const AnimatorCondition& c : conditions) {
    const Param& p = params_[c.parameter];
    const bool isInt = controller_->parameters[c.parameter].type == AnimatorParameterType::Int;
    // Greater and Less compare as floats for both number types. Equals and NotEqual compare
    // integers, with the threshold cut toward zero: 2.9 counts as 2.
    const float value = isInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = value < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = p.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
  for (const AnimatorCondition& c : conditions)
    if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
      params_[c.parameter].b = false;
}

bool Animator::ExitReached(const AnimatorState& s, const AnimatorTransition& t,
                           const Layer& l) const {
  // Transitions are evaluated before this pass moves the times, so prevTime to time is the stretch
  // played last. For a clip that does not loop, or an exit time of 1 or more, the unwrapped time
  // just has to get there: 2.5 is halfway through the third loop.
  const double e = t.exitTime;
  if (!s.clip->looping() || e >= 1.0) return l.time >= e;
  // A looping state passes its exit time once per loop.
  double k = std::floor(l.time - e);
  // k is the latest loop whose exit point lies behind the current time, and p is that point. With
  // exit time 0.75, prevTime 1.7 and time 1.8, k is 1 and p is 1.75, which was just crossed. In
  // the next step, from 1.8 to 1.9, p is still 1.75, so the exit waits for 2.75.
  if (k < 0.0) return false;
  double p = k + e;
  return l.fresh ? p >= l.prevTime : p > l.prevTime;
}

void Animator::EvaluateTransitions(int li) {
  Layer& l = layers_[li];
  // Nothing is evaluated while a transition runs. Otherwise the any-state list is tried before the
  // state's own, each in order, and the first transition that fits is the only one started.
  if (l.current < 0 || l.next >= 0) return;
  const AnimatorLayer& layer = controller_->layers[li];
  const AnimatorState& cur = layer.states[l.current];
  auto tryTransition = [&](const AnimatorTransition& t, bool anyState) {
    // Without this test, an any-state transition whose conditions stay true would keep restarting
    // the state it leads to.
    if (anyState && t.destination == l.current && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && !ExitReached(cur, t, l)) return false;
    if (!ConditionsHold(t.conditions)) return false;
    // Triggers are used up only once the transition is certain, so one that fails on another
    // condition leaves them set. Layers run in order: a trigger taken by layer 0 is already clear
    // when layer 1 is evaluated.
    ConsumeTriggers(t.conditions);
    StartTransition(li, t.destination, t.duration, t.offset);
    return true;
  };
  for (const AnimatorTransition& t : layer.anyState)
    if (tryTransition(t, true)) return;
  for (const AnimatorTransition& t : cur.transitions)
    if (tryTransition(t, false)) return;
}

// Sends the events a state crossed between two times. False tells Advance to return at once,
// because a handler destroyed, reset or switched off the animator. The collected pointers lead
// into the clip, which Advance keeps alive through its own copy of the controller pointer.
bool Animator::FireEvents(int li, int state, double from, double to, bool includeStart) {
  const AnimClip& clip = *controller_->layers[li].states[state].clip;
  if (clip.events.empty()) return true;
  // The list is kept between passes so that crossing an event allocates nothing.
  std::vector<const AnimationEvent*>& crossed = crossedEvents_;
  crossed.clear();
  AnimClip::CrossedEvents(clip.events, clip.looping() ? WrapMode::Loop : WrapMode::Once, from, to,
                          includeStart, crossed);
  if (crossed.empty()) return true;
  Ref<Animator> self(this);
  const std::uint64_t gen = generation_;
  // A handler never advances this animator, so the list stays as it is while it is walked.
  for (const AnimationEvent* e : crossed) {
    gameObject().SendMessage(e->function, e->arg, false);
    // A handler may switch the animator off, reset it or destroy it.
    if (!self || generation_ != gen || !isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  if (!EnsureController()) return;
  auto keep = controller_;  // handlers may swap the controller
  Ref<Animator> self(this);
  // Read after EnsureController, since a first load there resets the state and raises generation_.
  const std::uint64_t gen = generation_;
  auto alive = [&] { return self && generation_ == gen && isActiveAndEnabled(); };
  // Bones are bound before this pass calls any handler, so a handler cannot move one before its
  // rest pose is taken.
  BindBones();
  dt *= std::isfinite(speed_) ? speed_ : 0.0f;

  Vec3 rootMove(0.0f), rootTurn(0.0f);
  for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
    // Transitions come first, so a fade that starts here already advances in this pass.
    EvaluateTransitions(li);
    Layer& l = layers_[li];
    if (l.current < 0) continue;
    const AnimatorLayer& layer = controller_->layers[li];
    const AnimatorState& cur = layer.states[l.current];
    const float curDt = dt * StateSpeed(cur);
    l.prevTime = l.time;
    // State times count clip lengths, not seconds: 0.1 s of a 2 s clip adds 0.05.
    l.time += curDt / cur.clip->length;
    // Copied and cleared before events go out, because a handler that calls Play sets the flag
    // again for the next pass.
    const bool curFresh = l.fresh;
    l.fresh = false;
    Vec3 move = cur.clip->rootVelocity * curDt;
    Vec3 turn = cur.clip->rootAngularVelocity * curDt;

    const int next = l.next;
    bool nextFresh = false;
    if (next >= 0) {
      const AnimatorState& ns = layer.states[next];
      const float nextDt = dt * StateSpeed(ns);
      l.nextPrevTime = l.nextTime;
      l.nextTime += nextDt / ns.clip->length;
      nextFresh = l.nextFresh;
      l.nextFresh = false;
      // Fade time follows the animator's speed but not the speeds of the two states. The absolute
      // value lets a fade finish while the animator plays backwards.
      l.elapsed += std::fabs(dt);
      // b is the share of the next state. At 0.1 s into a 0.4 s fade it is 0.25, so the root takes
      // three quarters of the current state's step and a quarter of the next one's.
      float b = std::clamp(l.elapsed / l.duration, 0.0f, 1.0f);
      move = move * (1.0f - b) + ns.clip->rootVelocity * nextDt * b;
      turn = turn * (1.0f - b) + ns.clip->rootAngularVelocity * nextDt * b;
    }
    // Only the base layer moves the object; root motion of the other layers is not used.
    if (li == 0) {
      rootMove = move;
      rootTurn = turn;
    }

    // Events of a layer that has no weight are not played.
    if (li == 0 || l.weight > 0.0f) {
      const double from = l.prevTime, to = l.time;
      if (!cur.clip->events.empty() && !FireEvents(li, l.current, from, to, curFresh)) return;
      // A handler called just above may have jumped or started another fade, so the next state's
      // events go out only if it is still the one coming in.
      if (next >= 0 && layers_[li].next == next && !layer.states[next].clip->events.empty()) {
        Layer& ln = layers_[li];
        if (!FireEvents(li, next, ln.nextPrevTime, ln.nextTime, nextFresh)) return;
      }
    }
    Layer& lt = layers_[li];
    // The switch comes after the events, so the last step of a fade still sends those of both
    // states. The next state's times carry over, and its clip goes on from where it was.
    if (lt.next >= 0 && lt.elapsed >= lt.duration) {
      lt.current = lt.next;
      lt.time = lt.nextTime;
      lt.prevTime = lt.nextPrevTime;
      lt.fresh = false;
      lt.next = -1;
    }
  }

  Transform& t = transform();
  const Quat rot = t.rotation();
  // The clip's root step is in the object's own space; rot turns it into world space.
  deltaPosition_ = rot * rootMove;
  // Most clips do not turn: their turn is worked out once.
  static const Quat kNoTurn = Euler(Vec3(0.0f));
  const Quat turnBy = SameBits(rootTurn, Vec3(0.0f)) ? kNoTurn : Euler(rootTurn);
  // This form expresses the object's own turn in world space. Multiplied in front of rot, it gives
  // rot * turnBy.
  deltaRotation_ = Normalize(rot * turnBy * Inverse(rot));

  // Root motion: a component that handles OnAnimatorMove moves the object itself.
  bool handled = false;
  const auto& comps = gameObject().components();
  // Walked by index, with the size read again each time, because a handler may add components.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    // One that only has the default handler said so the first time it was called.
    if (c == this || !c->enabled() || !c->UsesPhase(Component::kAnimatorMove)) continue;
    world().Guard(*c, "OnAnimatorMove", [&] { c->OnAnimatorMove(); });
    if (!alive()) return;
    // Asked again because the call itself may have shown that c has only the default handler.
    if (c->UsesPhase(Component::kAnimatorMove)) handled = true;
  }
  // One component with its own handler is enough to leave the move to it, even when
  // applyRootMotion is on.
  if (applyRootMotion && !handled) {
    t.SetPosition(t.position() + deltaPosition_);
    t.SetRotation(Normalize(deltaRotation_ * t.rotation()));
  }

  RunIK();
  // RunIK does not report why it returned, so the pass checks for itself before it touches the
  // bones.
  if (!alive()) return;
  WriteBones();
}

// Calls OnAnimatorIK on the object's other enabled components, once for each layer marked ikPass,
// and passes the layer's index. With no layer marked, the goals are still cleared.
void Animator::RunIK() {
  goals_ = {};
  lookAt_ = {};
  Ref<Animator> self(this);
  const std::uint64_t gen = generation_;
  for (int li = 0; li < static_cast<int>(controller_->layers.size()); ++li) {
    if (!controller_->layers[li].ikPass) continue;
    const auto& comps = gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c == this || !c->enabled()) continue;
      world().Guard(*c, "OnAnimatorIK", [&] { c->OnAnimatorIK(li); });
      // The loops read controller_ again at each layer, so they must not go on after a handler has
      // swapped it.
      if (!self || generation_ != gen || !isActiveAndEnabled()) return;
    }
  }
}

}  // namespace engine
