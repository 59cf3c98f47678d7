#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

// An object pool: instances of templates are spawned, despawned and reused (the same
// instance comes back). Spawned instances live under the pool, which survives scene loads,
// and are told OnSpawned / OnDespawned.
class SpawnPool : public Component {
  VORLANE_COMPONENT(SpawnPool)

 public:
  struct Preload {
    TemplateRef prefab;
    int preloadAmount = 0;
    void Read(Fields& f);
  };

  void Read(Fields& f) override;
  void Awake() override;

  // Spawns at a position and rotation; `parent` null keeps the instance under the pool.
  Transform* Spawn(const Template& t, Vec3 position = Vec3(0.0f), Quat rotation = kIdentity,
                   Transform* parent = nullptr);
  // A template named in this pool or among the assets' templates; a log line and null when
  // there is none.
  Transform* Spawn(std::string_view templateName, Vec3 position = Vec3(0.0f),
                   Quat rotation = kIdentity, Transform* parent = nullptr);
  // Harmless for an instance already despawned; a log line for one of another pool.
  void Despawn(Transform* instance);
  void DespawnAll();

  bool IsSpawned(const Transform* instance) const;
  int Count(std::string_view templateName) const;
  int CountAll() const;
  // Instances made so far (spawned or waiting), for a template.
  int Instances(std::string_view templateName) const;
  // The template of that name the pool has used or preloads; null when none.
  const Template* GetTemplate(std::string_view name) const;
  // The template an instance of this pool was made from; empty when it's not one.
  std::string TemplateNameOf(const Transform* instance) const;

  std::string poolName = "Pool";
  bool dontDestroyOnLoad = true;
  std::vector<Preload> prefabs;

 private:
  struct Instance {
    Ref<GameObject> object;
    std::string templateName;
    bool spawned = false;
  };
  Instance* FindInstance(const Transform* t);
  const Instance* FindInstance(const Transform* t) const;
  GameObject* Make(const Template& t, Vec3 position, Quat rotation);
  void Prune();

  std::vector<Instance> instances_;
  std::vector<const Template*> known_;
};

}  // namespace engine
