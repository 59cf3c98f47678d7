/*
 * Simulates a flock of birds and copies each one's pose onto a small box object every frame. Awake
 * creates the birds and their objects. Update advances the circling clock, lets Step move each
 * bird, then writes the poses. Land and ScareAll change only the birds' own state, which the next
 * Step reads to choose between spot and circle. The chance of a call lives in the world's Flocking
 * system, so setting it through one flock changes it for all.
 */
#include "engine/addons/FlockController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/addons/Flocking.h"
#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(FlockController)

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kSteering = 3.0f;      // how fast a bird turns toward where it heads, per second
constexpr float kArrival = 0.15f;      // a landing bird this near its spot sits down
constexpr float kRoamTurnRate = 0.6f;  // radians per second the circling points move on
}  // namespace

void FlockController::Read(Fields& f) {
  f.field("birdCount", birdCount)
      .field("roamRadius", roamRadius)
      .field("roamHeight", roamHeight)
      .field("speed", speed)
      .field("birdSize", birdSize);
}

// The seed comes from the object's name, so flocks with the same name draw the same random
// numbers.
void FlockController::Awake() {
  // A stream of its own, so that the birds never shift the game's draws.
  random_.Seed(static_cast<std::uint32_t>(std::hash<std::string>{}(gameObject().name())));
  // Must come before the cast to size_t, which would turn -1 into a huge size.
  birdCount = std::max(birdCount, 0);
  birds_.resize(static_cast<size_t>(birdCount));
  for (int i = 0; i < birdCount; ++i) {
    Bird& b = birds_[static_cast<size_t>(i)];
    b.position = RoamPoint(i) + random_.insideUnitSphere();
    GameObject* go = world().CreateGameObject(gameObject().name() + " bird " + std::to_string(i));
    go->transform().SetParent(&transform(), false);
    go->transform().SetPosition(b.position);
    go->SetLayer(gameObject().layer());
    auto* r = go->AddComponent<Renderer>();
    r->mesh.shape = MeshShape::Box;
    r->mesh.size = Vec3(birdSize * 0.4f, birdSize * 0.3f, birdSize);
    b.body.Reset(&go->transform());
  }
}

// Spreads the birds evenly round the circle. With 4 birds at time 0, bird 1 has a = pi/2 and so
// sits at x 0, z roamRadius. The floor of 1 on n avoids dividing by zero.
Vec3 FlockController::RoamPoint(int i) const {
  const float n = static_cast<float>(std::max(birdCount, 1));
  const float a = static_cast<float>(i) * kTwoPi / n + roamTime_ * kRoamTurnRate;
  return transform().position() +
         Vec3(std::cos(a) * roamRadius, roamHeight + 0.5f * std::sin(2.0f * a), std::sin(a) * roamRadius);
}

// Sitting birds keep their spot, while birds already landing are sent to the new ones. With 3
// spots, birds 0 and 3 share the first.
void FlockController::Land(const std::vector<Vec3>& spots) {
  if (spots.empty()) return;
  for (size_t i = 0; i < birds_.size(); ++i) {
    Bird& b = birds_[i];
    if (b.landed) continue;
    b.spot = spots[i % spots.size()];
    b.landing = true;
  }
}

void FlockController::ScareAll() {
  for (Bird& b : birds_) {
    if (b.landed) {
      // Only sitting birds need this push upwards, since landing left them with zero velocity.
      const Vec2 away = random_.insideUnitCircle();
      b.velocity = Vec3(away.x, 1.0f, away.y) * speed * 0.6f;
    }
    b.landed = false;
    b.landing = false;
  }
}

int FlockController::landedCount() const {
  return static_cast<int>(std::count_if(birds_.begin(), birds_.end(), [](const Bird& b) { return b.landed; }));
}

void FlockController::Step(Bird& b, int i, float dt) {
  if (b.landed) return;
  const Vec3 target = b.landing ? b.spot : RoamPoint(i);
  const Vec3 to = target - b.position;
  const float dist = glm::length(to);
  // The reach grows with the frame time so that a fast bird can't step over its spot: at speed 5
  // and dt 0.1 it is 0.5, not 0.15.
  if (b.landing && dist <= std::max(kArrival, speed * dt)) {
    b.position = b.spot;
    b.velocity = Vec3(0.0f);
    b.landed = true;
    b.landing = false;
    return;
  }
  // Slow down on the approach, so a landing bird does not circle its spot.
  const float want = b.landing ? std::min(speed, dist * 2.0f + 0.5f) : speed;
  // On the approach, a bird 1 unit away wants speed 2.5. The length test avoids dividing by zero
  // on the target itself.
  const Vec3 desired = dist > 1e-4f ? to / dist * want : Vec3(0.0f);
  // The cap at 1 keeps frames longer than a third of a second from overshooting the desired
  // velocity.
  b.velocity += (desired - b.velocity) * std::min(1.0f, kSteering * dt);
  b.position += b.velocity * dt;
}

void FlockController::Update() {
  const float dt = world().time().deltaTime();
  if (dt <= 0.0f) return;
  roamTime_ += dt;
  // The birds are this object's children: the way from the world into its space is worked out
  // once for them all (the sums Transform's SetPosition and SetRotation do per call).
  const Transform& home = transform();
  // Filled from this object up to its root, then walked backwards in toHome, because the root's
  // transform has to be undone first.
  chain_.clear();
  for (const Transform* t = &home; t; t = t->parent())
    chain_.push_back({Inverse(t->localRotation()), t->localPosition(), t->localScale()});
  const Quat intoHome = Inverse(home.rotation());
  auto safeDivide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  auto toHome = [&](Vec3 p) {
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
      const Vec3 v = Rotate(it->inverseRotation, p - it->position);
      p = {safeDivide(v.x, it->scale.x), safeDivide(v.y, it->scale.y),
           safeDivide(v.z, it->scale.z)};
    }
    return p;
  };
  for (size_t i = 0; i < birds_.size(); ++i) {
    Bird& b = birds_[i];
    Step(b, static_cast<int>(i), dt);
    Transform* t = b.body.Get();
    // A bird without a transform is still simulated; only its pose goes unwritten.
    if (!t) continue;
    // A velocity near zero gives no direction to look in, so a sitting bird keeps its last
    // heading.
    const bool turn = glm::length(b.velocity) > 1e-3f;
    if (t->parent() == &home) {
      t->SetLocalPosition(toHome(b.position));
      if (turn) t->SetLocalRotation(intoHome * LookRotation(b.velocity));
    } else {
      t->SetPosition(b.position);
      if (turn) t->SetRotation(LookRotation(b.velocity));
    }
  }
  // Once a second, each sitting bird may call.
  callTimer_ += dt;
  if (callTimer_ < 1.0f) return;
  // Subtracting keeps the remainder: 1.25 leaves 0.25. After a very long frame the rounds still
  // owed follow one per frame.
  callTimer_ -= 1.0f;
  const float chance = idleChance();
  for (const Bird& b : birds_)
    if (b.landed && random_.value() < chance) ++idleCalls_;
}

float FlockController::idleChance() const {
  return world().System<Flocking>().idleChance;
}
void FlockController::SetIdleChance(float chance) {
  world().System<Flocking>().idleChance = chance;
}
void FlockController::RestoreDefault() {
  world().System<Flocking>().RestoreDefault();
}

}  // namespace engine
