#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/data/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane::testing {

// An enemy that tells the tests when it is stepped, and whose fight and distance they set.
class ProbeZombie : public ZombieAI {
  VORLANE_COMPONENT(ProbeZombie)

 public:
  void RunUpdate() override { stepped().push_back(id() + ".run"); }
  void ApplyForces() override { stepped().push_back(id() + ".forces"); }
  void SetDistance(float d) { playerDistance_ = d; }
  static std::vector<std::string>& stepped() {
    static std::vector<std::string> s;
    return s;
  }
};

// The sample's root scene with hand-made areas whose entries spawn probe enemies.
class EnemyFixture : public ManagerFixture {
 protected:
  using Type = EnemyArea::EnemyActivationType;

  void SetUp() override {
    LoadMain();
    ProbeZombie::stepped().clear();
    Manager::LoadSharedAssets();
    // The pool learns the probe template by spawning it once.
    static const engine::Template probe(
        "ProbeZombie", nlohmann::json{{"name", "ProbeZombie"},
                                      {"components", {{{"type", "ProbeZombie"}}}}});
    engine::Transform* t = Manager::Spawn(probe);
    ASSERT_NE(t, nullptr);
    Manager::Despawn(t);
    mgr().Init();
  }

  EnemySpawnManager& mgr() { return *Manager::enemyList(); }

  // An area with entries "1".."n" and, when asked, respawn entries; restored untouched.
  EnemyArea* MakeArea(const std::string& id, int n, Type type = Type::Default,
                      std::vector<std::string> respawnIds = {}) {
    engine::GameObject* go = Make(id);
    go->SetTag("EnemyArea");
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = engine::Vec3(4.0f, 3.0f, 6.0f);
    auto* a = go->AddComponent<EnemyArea>();
    a->areaId = id;
    a->activationType = type;
    for (int i = 1; i <= n; ++i) a->spawnEntries.push_back(Entry(std::to_string(i), false));
    for (const std::string& r : respawnIds) a->reSpawnEntries.push_back(Entry(r, true));
    a->Init(a->UnrestoredState());
    return a;
  }

  static SpawnEntry Entry(const std::string& id, bool respawn) {
    SpawnEntry e;
    e.id = id;
    e.spawnTemplate = "ProbeZombie";
    e.respawn = respawn;
    e.transform.position = engine::Vec3(static_cast<float>(std::stoi(id)), 0.0f, 0.0f);
    return e;
  }

  ProbeZombie* EnemyOf(const SpawnEntry& e) {
    for (const auto& z : mgr().activeEnemies())
      if (z && z->entry == &e) return static_cast<ProbeZombie*>(z.Get());
    return nullptr;
  }
};

}  // namespace vorlane::testing
