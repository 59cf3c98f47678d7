#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/fx/HitType.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace vorlane {

// A bullet hole drawn as a sprite, its picture chosen by surface. The shared pool's group
// "BulletMark Sprite" holds these marks; FadeMarks fades every spawned one.
class BulletMarks : public engine::Component {
  VORLANE_COMPONENT(BulletMarks)

 public:
  static constexpr std::string_view kGroup = "BulletMark Sprite";

  void Read(engine::Fields& f) override;
  void Awake() override;

  // Dresses the sprite for a surface: a cluster picture turned at random, or one of the
  // surface's pictures.
  void GenerateDecal(HitType type, bool cluster);
  static void FadeMarks();
  // A colour tween to c over 0.1 s, then c at once with the tween off.
  static void SetColor(engine::GameObject* target, engine::Color c);

  std::vector<std::string> concreteSpriteNames{""};
  std::string concreteClusterSpriteName;
  std::vector<std::string> woodSpriteNames{""};
  std::string woodClusterSpriteName;
  std::vector<std::string> metalSpriteNames{""};
  std::string metalClusterSpriteName;
  std::vector<std::string> glassSpriteNames{""};
  std::string glassClusterSpriteName;

  // Fixed by the first mark made, for every mark.
  static int numConcreteSprites;
  static int numWoodSprites;
  static int numMetalSprites;
  static int numGlassSprites;

  engine::Ref<engine::Sprite> bulletSprite;

 private:
  engine::Ref<engine::Transform> xform_;
};

}  // namespace vorlane
