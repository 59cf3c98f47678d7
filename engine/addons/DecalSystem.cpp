#include "engine/addons/DecalSystem.h"

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(DecalSystem)

void DecalSystem::Read(Fields& f) {
  f.field("maxDecals", maxDecals)
      .field("cullingAngle", cullingAngle)
      .field("meshOffset", meshOffset);
}

Decal& DecalSystem::Spawn(Vec3 point, Vec3 normal, Vec3 size, float lifetime, int atlasIndex,
                          GameObject* target) {
  Vec3 n = Normalize(normal);
  if (n == Vec3(0.0f)) n = vec3::up;
  Decal d;
  d.position = point + n * meshOffset;
  d.rotation = LookRotation(-n, std::abs(n.y) > 0.99f ? vec3::forward : vec3::up);
  d.size = size;
  d.lifetime = lifetime;
  d.atlasIndex = atlasIndex;
  d.target.Reset(target);
  decals_.push_back(d);
  ++spawned_;
  while (maxDecals > 0 && static_cast<int>(decals_.size()) > maxDecals) decals_.pop_front();
  return decals_.back();
}

void DecalSystem::Update() {
  float dt = world().time().deltaTime();
  for (Decal& d : decals_) d.age += dt;
  std::erase_if(decals_, [](const Decal& d) { return d.lifetime > 0.0f && d.age >= d.lifetime; });
}

}  // namespace engine
