/*
 * Picks a picture for a bullet hole by surface and dresses the child sprite with it, and can turn
 * all spawned marks transparent through the shared pool. Awake finds the sprite and settles the
 * picture counts, which are static and so common to all marks; GenerateDecal relies on both.
 * FadeMarks is static and reaches the marks through the current world's pool group, handing each
 * one to SetColor.
 */
#include "game/fx/BulletMarks.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/tween/Tweens.h"
#include "game/fx/SharedPool.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(BulletMarks)

int BulletMarks::numConcreteSprites = -1;
int BulletMarks::numWoodSprites = -1;
int BulletMarks::numMetalSprites = -1;
int BulletMarks::numGlassSprites = -1;

void BulletMarks::Read(engine::Fields& f) {
  f.field("concreteSpriteNames", concreteSpriteNames)
      .field("concreteClusterSpriteName", concreteClusterSpriteName)
      .field("woodSpriteNames", woodSpriteNames)
      .field("woodClusterSpriteName", woodClusterSpriteName)
      .field("metalSpriteNames", metalSpriteNames)
      .field("metalClusterSpriteName", metalClusterSpriteName)
      .field("glassSpriteNames", glassSpriteNames)
      .field("glassClusterSpriteName", glassClusterSpriteName)
      .ref("bulletSprite", bulletSprite);
}

void BulletMarks::Awake() {
  xform_ = &transform();
  if (!bulletSprite) bulletSprite = GetComponentInChildren<engine::Sprite>(true);
  // -1 means not counted yet. Zero is a real count, so an empty list on the first mark also
  // settles the number for the marks that follow.
  if (numConcreteSprites == -1) numConcreteSprites = static_cast<int>(concreteSpriteNames.size());
  if (numWoodSprites == -1) numWoodSprites = static_cast<int>(woodSpriteNames.size());
  if (numMetalSprites == -1) numMetalSprites = static_cast<int>(metalSpriteNames.size());
  if (numGlassSprites == -1) numGlassSprites = static_cast<int>(glassSpriteNames.size());
}

void BulletMarks::GenerateDecal(HitType type, bool cluster) {
  // Concrete is the starting choice, so a hit type without a case of its own below gets the
  // concrete pictures.
  const std::vector<std::string>* names = &concreteSpriteNames;
  const std::string* clusterName = &concreteClusterSpriteName;
  int count = numConcreteSprites;
  switch (type) {
    case HitType::WOOD:
      names = &woodSpriteNames, clusterName = &woodClusterSpriteName, count = numWoodSprites;
      break;
    case HitType::METAL:
      names = &metalSpriteNames, clusterName = &metalClusterSpriteName, count = numMetalSprites;
      break;
    case HitType::GLASS:
      names = &glassSpriteNames, clusterName = &glassClusterSpriteName, count = numGlassSprites;
      break;
    default:
      break;
  }
  std::string name;
  if (cluster) {
    name = *clusterName;
    // The turn is added to the rotation the mark already has, so the surface alignment given by
    // whoever placed it is kept.
    transform().Rotate(engine::Vec3(0.0f, 0.0f, world().random().Range(-180.0f, 180.0f)));
  } else {
    // The counts are shared by every mark; an instance with a shorter list must not read past it.
    const int n = std::min(count, static_cast<int>(names->size()));
    // With a shared count of 5 and 3 names here, n is 3; with a count of 3 and 5 names, just the
    // first three can be drawn. When n is 0 the name stays empty and is still passed on.
    if (n > 0) name = (*names)[static_cast<size_t>(world().random().Range(0, n))];
  }
  engine::Sprite* s = bulletSprite.Get();
  if (!s) return;
  s->SetSpriteName(name);
  s->MakePixelPerfect();
  // The depth follows the group's size at this moment, so marks dressed while the group grows get
  // rising depths. Without a pool the sprite keeps the depth it had.
  if (engine::SpawnPool* pool = SharedPool(world())) s->depth = pool->GroupCount(kGroup);
  // A reused mark may still have the zero alpha left by FadeMarks, so full opacity is put back
  // here.
  s->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

void BulletMarks::FadeMarks() {
  engine::World* w = engine::World::Current();
  engine::SpawnPool* pool = w ? SharedPool(*w) : nullptr;
  if (!pool) return;
  // The marks turn transparent but stay spawned; nothing here returns them to the pool.
  for (engine::Transform* t : pool->GroupSpawned(kGroup)) SetColor(&t->gameObject(), engine::Color(1, 1, 1, 0));
}

void BulletMarks::SetColor(engine::GameObject* target, engine::Color c) {
  if (!target) return;
  engine::Widget* w = target->GetComponentInChildren<engine::Widget>(true);
  if (!w) return;
  auto tw = target->world().System<engine::Tweens>().toolkit().ColorOf(*w, c, 0.1f);
  // Set at once after starting, as the mark's own fade does: the tween only carries it.
  w->color = c;
  if (tw) tw->Kill();
}

}  // namespace vorlane
