#pragma once

#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class Transform;

// A flock of birds: while flying they circle the flock's object at `roamRadius` and
// `roamHeight`, each steering toward its own point of the circle; told to land, each heads
// for a landing spot and sits there until scared off. Idle birds call now and then, with a
// chance shared by every flock (Flocking). Each bird is a small child object, so it draws.
class FlockController : public Component {
  VORLANE_COMPONENT(FlockController)

 public:
  struct Bird {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 spot{0.0f};
    bool landing = false;  // heading for `spot`
    bool landed = false;
    Ref<Transform> body;
  };

  void Read(Fields& f) override;
  void Awake() override;
  void Update() override;

  // Sends the birds to the spots, bird i to spot i modulo their number; none: nothing.
  void Land(const std::vector<Vec3>& spots);
  // Every bird takes off and goes back to circling.
  void ScareAll();

  const std::vector<Bird>& birds() const { return birds_; }
  int landedCount() const;
  int idleCalls() const { return idleCalls_; }

  int birdCount = 5;
  float roamRadius = 6.0f;
  float roamHeight = 4.0f;
  float speed = 5.0f;
  float birdSize = 0.25f;

  float idleChance() const;
  void SetIdleChance(float chance);
  void RestoreDefault();

 private:
  Vec3 RoamPoint(int i) const;
  void Step(Bird& b, int i, float dt);

  struct Level {
    Quat inverseRotation;
    Vec3 position, scale;
  };
  std::vector<Level> chain_;  // this object up to its root, for the birds' local poses
  std::vector<Bird> birds_;
  Random random_;
  float roamTime_ = 0.0f;
  float callTimer_ = 0.0f;
  int idleCalls_ = 0;
};

}  // namespace engine
