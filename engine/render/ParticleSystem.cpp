/*
 * Simulates particles on the CPU. Update passes the frame's time to Advance, which moves and ages
 * the particles, drops the expired ones and then emits new ones while the system is playing. Play,
 * Stop, Pause and Simulate mostly set the flags and clock that Update and Advance read, and can
 * act on the systems of child objects too. With collision on, Land does the moving and calls
 * listeners, which may disable or destroy this system, so the code checks for that after each call
 * out.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Scratch.h"
#include "engine/data/Fields.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Read(Fields& f) {
  f.field("duration", duration)
      .field("loop", loop)
      .field("startLifetime", startLifetime)
      .field("rateMin", rateMin)
      .field("rateMax", rateMax)
      .field("rateMultiplier", rateMultiplier)
      .field("maxParticles", maxParticles)
      .field("playOnAwake", playOnAwake)
      .field("useUnscaledTime", useUnscaledTime)
      .field("startSpeed", startSpeed)
      .field("startSize", startSize)
      .field("startColor", startColor)
      .field("endColor", endColor)
      .field("gravityModifier", gravityModifier)
      .field("shapeAngle", shapeAngle)
      .field("shapeRadius", shapeRadius)
      .field("collision", collision);
  std::vector<std::string> layers;
  f.field("collisionMask", layers);
  // An empty or missing list keeps the mask the component already has; otherwise the named layers
  // replace it.
  if (!layers.empty()) {
    collisionMask = 0;
    for (const std::string& l : layers) collisionMask |= LayerMask::GetMask(l);
  }
}

void ParticleSystem::OnEnable() {
  // Decided at the first frame, so that code that made it can still set its fields.
  autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
  manual_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  // Starts this system alone, as every child system has its own playOnAwake. Play, or Simulate,
  // called before the first frame clears the flag, so this does not run over it.
  if (autoPlayPending_) {
    autoPlayPending_ = false;
    if (playOnAwake) {
      time_ = 0.0f;
      Play(false);
    }
  }
  // A system driven by Simulate must not advance with the frame as well. A stopped one still goes
  // on to Advance, so that its remaining particles finish.
  if (manual_ || paused_) return;
  float dt = useUnscaledTime ? world().time().unscaledDeltaTime() : world().time().deltaTime();
  Advance(dt);
}

namespace {
// The systems of an object and those under it, in the order GetComponentsInChildren gives.
void AddSystems(const Transform& t, std::vector<ParticleSystem*>& out) {
  // Goes through an object's own components before its children. IsAlive is qualified because the
  // particle system's own IsAlive(bool) hides the one in Object.
  for (const auto& c : t.gameObject().components())
    if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !p->destroying() && p->Object::IsAlive())
      out.push_back(p);
  for (const Transform* child : t.children()) AddSystems(*child, out);
}
}  // namespace

void ParticleSystem::Family(bool withChildren, std::vector<ParticleSystem*>& out) const {
  if (!withChildren)
    out.push_back(const_cast<ParticleSystem*>(this));
  else
    AddSystems(transform(), out);
}

void ParticleSystem::Play(bool withChildren) {
  Scratch<ParticleSystem*> family;
  Family(withChildren, *family);
  for (ParticleSystem* p : *family) {
    // A system that is already playing keeps its clock, so calling Play on a paused one resumes
    // it. A stopped one, or a one-shot past its duration, starts again from 0.
    if (!p->playing_ || (!p->loop && p->time_ >= p->duration)) {
      p->time_ = p->paused_ ? p->time_ : 0.0f;
      p->emitCarry_ = 0.0f;
    }
    p->playing_ = true;
    p->paused_ = false;
    p->manual_ = false;
    p->autoPlayPending_ = false;
  }
}

// Without clear, particles already out live on: Advance moves them before it looks at playing_.
void ParticleSystem::Stop(bool withChildren, bool clear) {
  Scratch<ParticleSystem*> family;
  Family(withChildren, *family);
  for (ParticleSystem* p : *family) {
    p->playing_ = false;
    p->paused_ = false;
    if (clear) p->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  Scratch<ParticleSystem*> family;
  Family(withChildren, *family);
  for (ParticleSystem* p : *family) p->particles_.clear();
}

// Marks only systems that are playing; the leftover particles of a stopped one keep moving.
void ParticleSystem::Pause(bool withChildren) {
  Scratch<ParticleSystem*> family;
  Family(withChildren, *family);
  for (ParticleSystem* p : *family)
    if (p->playing_) p->paused_ = true;
}

// Works on a stopped system too, since Advance moves particles whether or not it is playing.
void ParticleSystem::Emit(int n) {
  AddParticles(n);
}

// Advances by t in a single step. Particles it emits are added after the moving pass, so they are
// still at their starting points when it returns. The system stays out of Update until Play or
// OnDisable clears manual_.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  Scratch<ParticleSystem*> family;
  Family(withChildren, *family);
  for (ParticleSystem* p : *family) {
    if (restart) {
      p->particles_.clear();
      p->time_ = 0.0f;
      p->emitCarry_ = 0.0f;
      p->playing_ = true;
    }
    p->manual_ = true;
    p->autoPlayPending_ = false;  // driven by hand from now on
    p->Advance(t);
  }
}

// A one-shot stops emitting at its duration although playing_ holds until its last particle has
// gone.
bool ParticleSystem::isEmitting() const {
  return playing_ && !paused_ && (loop || time_ < duration);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  Scratch<ParticleSystem*> family;
  Family(withChildren, *family);
  for (ParticleSystem* p : *family)
    if (p->playing_ || !p->particles_.empty()) return true;
  return false;
}

void ParticleSystem::AddParticles(int n) {
  // maxParticles may have been lowered below the current count, hence the floor at zero.
  int room = std::max(0, maxParticles - particleCount());
  const Transform& t = transform();
  const Vec3 origin = t.position(), up = t.up();
  const Quat rot = t.rotation();
  // The tangent is the cone's radius at height 1: 45 degrees gives 1. The clamp at 89 stays clear
  // of 90, where the tangent has no finite value.
  const float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * mathf::DEG_2_RAD);
  for (int i = 0; i < std::min(n, room); ++i) {
    Particle p;
    Vec2 d = spread_.insideUnitCircle();
    Vec3 dir = Rotate(rot, Vec3(d.x * spread, 1.0f, d.y * spread));
    if (glm::length(dir) > 0.0f) dir = glm::normalize(dir);
    Vec2 o = spread_.insideUnitCircle() * shapeRadius;
    // Positions are in world space, so particles already out do not follow the object when it
    // moves.
    p.position = origin + Rotate(rot, Vec3(o.x, 0.0f, o.y));
    p.velocity = (glm::length(dir) > 0.0f ? dir : up) * startSpeed;
    p.size = startSize;
    particles_.push_back(p);
  }
}

namespace {
// Height above the particle at which the landing ray starts.
constexpr float kLandLift = 0.05f;
}  // namespace

// The moving pass with collision on. A particle that meets something below stops there for good
// and only ages from then on.
void ParticleSystem::Land(float dt) {
  const Vec3 fall(0.0f, -9.81f * gravityModifier * dt, 0.0f);
  struck_.clear();
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.landed) continue;
    p.velocity += fall;
    const Vec3 step = p.velocity * dt;
    RaycastHit hit;
    // From a little above: a ray that starts on a face, or just inside its margin, misses it.
    if (step.y < 0.0f && Physics::Raycast(p.position + Vec3(0.0f, kLandLift, 0.0f),
                                          Vec3(0.0f, -1.0f, 0.0f), hit, kLandLift - step.y,
                                          collisionMask, QueryTriggerInteraction::Ignore) &&
        hit.gameObject()) {
      // The ray goes straight down from the old position and reaches as far as the step falls: a
      // fall of 0.2 makes it 0.05 + 0.2 = 0.25 long. Sideways movement is kept, with the height
      // taken from the hit.
      p.position = Vec3(p.position.x + step.x, hit.point.y, p.position.z + step.z);
      p.velocity = Vec3(0.0f);
      p.landed = true;
      struck_.emplace_back(hit.gameObject());
      continue;
    }
    p.position += step;
  }
  // Told after the walk: a listener may emit or clear particles, or end the object.
  Ref<ParticleSystem> self(this);
  // Each landed particle has its own entry, so an object struck by three particles is reported
  // three times. Both loops go by index and read the size anew, because a listener may change the
  // lists; self is tested before gameObject() is used.
  for (size_t i = 0; i < struck_.size(); ++i) {
    for (size_t c = 0; self && c < gameObject().components().size(); ++c) {
      GameObject* other = struck_[i].Get();
      Component* comp = gameObject().components()[c].get();
      auto* listener = dynamic_cast<ParticleCollisionListener*>(comp);
      if (!other || !listener || !comp->enabled()) continue;
      world().Guard(*comp, "OnParticleCollision", [&] { listener->OnParticleCollision(*other); });
    }
    if (!self || !isActiveAndEnabled()) return;
  }
  struck_.clear();
}

// At age 1 of a 4 second lifetime the colour is a quarter of the way to endColor. A lifetime of
// zero gives endColor and avoids the division.
Color ParticleSystem::ColorAt(const Particle& p) const {
  return Lerp(startColor, endColor, startLifetime > 0.0f ? p.age / startLifetime : 1.0f);
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f) return;
  if (collision) {
    // Land calls listeners; if one destroys or disables this system, nothing below may run.
    Ref<ParticleSystem> self(this);
    Land(dt);
    if (!self || !isActiveAndEnabled()) return;
  } else {
    const Vec3 fall(0.0f, -9.81f * gravityModifier * dt, 0.0f);
    for (Particle& p : particles_) {
      p.age += dt;
      p.velocity += fall;
      p.position += p.velocity * dt;
    }
  }
  // Expiry comes before emission, which frees room under maxParticles for this step's new
  // particles.
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= startLifetime; });
  if (!playing_) return;

  // Emit over the part of the step that lies inside the duration.
  float emitTime = dt;
  // With duration 1 and time 0.95, a step of 0.1 emits for 0.05 only; past the end it emits for 0.
  if (!loop) emitTime = std::clamp(duration - time_, 0.0f, dt);
  time_ += dt;
  if (loop && duration > 0.0f) time_ = std::fmod(time_, duration);
  // The random generator is drawn from only when the two rates differ, once per step.
  float rate =
      (rateMin == rateMax ? rateMin : world().random().Range(rateMin, rateMax)) * rateMultiplier;
  if (rate > 0.0f && emitTime > 0.0f) {
    // Fractions carry over to later steps: 25 per second at steps of 0.05 adds 1.25 each time, so
    // four steps emit 1, 1, 1 and 2 particles.
    emitCarry_ += rate * emitTime;
    // The small allowance keeps sums of float steps (20 × 0.05) from losing a particle.
    int whole = static_cast<int>(std::floor(emitCarry_ + 1e-4f));
    // May leave the carry slightly below zero when the allowance rounded it up, so the early
    // particle is paid back and not gained.
    emitCarry_ -= static_cast<float>(whole);
    AddParticles(whole);
  }
  // A finished one-shot system stops playing once its last particle has gone.
  if (!loop && time_ >= duration && particles_.empty()) playing_ = false;
}

}  // namespace engine
