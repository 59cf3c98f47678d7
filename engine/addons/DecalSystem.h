#pragma once

#include <deque>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class GameObject;

// A mark projected onto a surface: where, facing into the surface, how big, which atlas
// cell, how long it has been there and for how long it stays (0: until removed).
struct Decal {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 size{1.0f};
  int atlasIndex = 0;
  float age = 0.0f;
  float lifetime = 0.0f;
  Ref<GameObject> target;
};

// The decals of one system, oldest first, at most maxDecals of them (a new one pushes the
// oldest out). Lifetimes run on scaled time.
class DecalSystem : public Component {
  VORLANE_COMPONENT(DecalSystem)

 public:
  void Read(Fields& f) override;
  void Update() override;

  int maxDecals = 10;
  float cullingAngle = 80.0f;
  float meshOffset = 0.001f;

  // The decal sits meshOffset off the surface along its normal, facing into it.
  Decal& Spawn(Vec3 point, Vec3 normal, Vec3 size, float lifetime = 0.0f, int atlasIndex = 0,
               GameObject* target = nullptr);
  void Clear() { decals_.clear(); }
  const std::deque<Decal>& decals() const { return decals_; }
  int count() const { return static_cast<int>(decals_.size()); }
  int spawnedTotal() const { return spawned_; }

 private:
  std::deque<Decal> decals_;
  int spawned_ = 0;
};

}  // namespace engine
