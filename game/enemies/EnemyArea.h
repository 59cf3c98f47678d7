#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/enemies/SpawnEntry.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine

namespace vorlane {

class EnemySpawnManager;
class PathSection;

// What an Attack area plays the first time the player walks in; the effect component on the
// area's `activationEffect` object implements it.
class AreaActivationEffect {
 public:
  virtual ~AreaActivationEffect() = default;
  virtual void Activate() = 0;
  // Shows the finished state without playing (a restored, already triggered area).
  virtual void InitAnimation() = 0;
};

// A box of the level holding the enemies of one game phase. The player's body entering and
// leaving the box spawns and despawns them through the spawn manager; what the area has lost
// and what waits to respawn is saved as one state string, `flag@active&pending`.
class EnemyArea : public engine::Component {
  VORLANE_COMPONENT(EnemyArea)

 public:
  enum class EnemyActivationType { Default = 0, Attack = 1, Disabled = 2 };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  // Restores the area from a saved state string and switches its box trigger on. A damaged
  // string is a log line and leaves the area as it was before any restore.
  virtual void Init(const std::string& initString);
  virtual std::string state() const;
  // The player's body entered (true) or left (false) the box.
  void Activate(bool doActivate);
  // The box back to its design size.
  void Reset();

  SpawnEntry* GetEntryById(std::string_view id);
  SpawnEntry* GetRespawnEntryById(std::string_view id);
  const engine::Bounds& bounds() const { return _bounds; }
  AreaActivationEffect* effect() const;
  // The string of an area never restored: every spawn entry, untriggered, nothing pending.
  std::string UnrestoredState() const;

  EnemyActivationType activationType = EnemyActivationType::Default;
  // 0: every phase.
  int gamePhase = 1;
  engine::Ref<PathSection> path;
  engine::Ref<engine::GameObject> activationEffect;
  float activationDelaySeconds = 0.0f;
  std::vector<SpawnEntry> spawnEntries;
  std::vector<SpawnEntry> reSpawnEntries;
  std::string areaId;

  // None until restored.
  std::optional<std::vector<SpawnEntry*>> activeEntries;
  std::optional<std::vector<SpawnEntry*>> activeReSpawnEntries;
  bool activated = false;
  bool beenTriggered = false;
  float respawnTimer = 0.0f;

  // Taken from the game manager at the first restore; a weak reference, so a manager of an
  // earlier world is never used.
  static engine::Ref<EnemySpawnManager> enemyManager;
  static constexpr float areaExpansion = 3.5f;
  static constexpr char kTriggerSeparator = '@';
  static constexpr char kIdSeparator = '*';
  static constexpr char kPendingSeparator = '&';
  static constexpr std::string_view respawnPrefix = "%";
  // Editor outlines only.
  static inline bool showGizmos = false;

 private:
  void TakeCollider();
  void SetGrown(bool grown);

  engine::Ref<engine::BoxCollider> _collider;
  engine::Bounds _bounds;
  // The box's own size as designed; growth is set from it, never added to the current size,
  // so a reset while the player is inside can't leave the box smaller than designed.
  engine::Vec3 _designSize{0.0f};
  bool _grown = false;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::EnemyArea::EnemyActivationType, {"Default", 0}, {"Attack", 1},
                   {"Disabled", 2})
