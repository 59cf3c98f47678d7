#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/data/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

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
  // A named set of templates whose instances are counted and walked together.
  struct Group {
    std::string name;
    std::vector<std::string> templates;
    void Read(Fields& f);
  };

  // The pool of that name among the World's live pools; null when there is none.
  static SpawnPool* Find(World& world, std::string_view poolName);

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  // Spawns at a position and rotation; `parent` null keeps the instance under the pool.
  Transform* Spawn(const Template& t, Vec3 position = Vec3(0.0f), Quat rotation = kIdentity,
                   Transform* parent = nullptr);
  // A template named in this pool or among the assets' templates; a log line and null when
  // there is none.
  Transform* Spawn(std::string_view templateName, Vec3 position = Vec3(0.0f),
                   Quat rotation = kIdentity, Transform* parent = nullptr);
  // Harmless for an instance already despawned; a log line for one of another pool. Spawned
  // instances of this pool that sit below it (effects parented to a body) go back first.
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

  // Every instance of a group's templates, spawned or waiting; 0 for an unknown group.
  int GroupCount(std::string_view groupName) const;
  // The group's spawned instances, oldest first.
  std::vector<Transform*> GroupSpawned(std::string_view groupName) const;

  std::string poolName = "Pool";
  bool dontDestroyOnLoad = true;
  std::vector<Preload> prefabs;
  std::vector<Group> groups;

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

  const Group* FindGroup(std::string_view name) const;

  std::vector<Instance> instances_;
  std::vector<const Template*> known_;
};

// The World's pools by name, as pools register themselves when they wake.
class SpawnPools : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void Add(SpawnPool& pool);
  void Remove(SpawnPool& pool);
  SpawnPool* Get(std::string_view poolName) const;

 private:
  std::vector<Ref<SpawnPool>> pools_;
};

}  // namespace engine
