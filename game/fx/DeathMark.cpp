/*
 * Gives a pooled ground mark a fresh random size on each spawn and fades it out on request. Awake
 * must take the designed scale before OnSpawned multiplies it; Fade starts the tween, whose
 * completion leads through OnFaded back to the shared pool.
 */
#include "game/fx/DeathMark.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Widget.h"
#include "engine/ui/tween/Tweens.h"
#include "game/fx/SharedPool.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DeathMark)

void DeathMark::Read(engine::Fields& f) {
  f.field("existDuration", existDuration)
      .field("fadeDuration", fadeDuration)
      .field("minMaxRandomScale", minMaxRandomScale)
      .ref("spriteObject", spriteObject);
}

void DeathMark::Awake() {
  if (spriteObject) baseScale_ = spriteObject->transform().localScale();
}

void DeathMark::Start() {
  if (spriteObject) {
    if (auto* w = spriteObject->GetComponent<engine::Widget>()) color_ = w->color;
  }
}

void DeathMark::OnSpawned() {
  color_.a = 1.0f;
  const float s = world().random().Range(minMaxRandomScale.x, minMaxRandomScale.y);
  // One factor serves x and z, so the shape keeps its proportions: 1.1 on a base of 2 gives 2.2.
  // The y scale is set to 1 whatever the design had.
  if (spriteObject)
    spriteObject->transform().SetLocalScale(engine::Vec3(s * baseScale_.x, 1.0f, s * baseScale_.z));
}

void DeathMark::Fade() {
  auto t = world().System<engine::Tweens>().toolkit().Alpha(gameObject(), 0.0f, fadeDuration);
  // The tween may outlive the mark, so the callback holds a Ref and does nothing once the mark is
  // gone.
  engine::Ref<DeathMark> self(this);
  if (t) t->OnComplete([self] {
    if (DeathMark* m = self.Get()) m->OnFaded();
  });
}

void DeathMark::OnFaded() {
  if (engine::SpawnPool* pool = SharedPool(world())) pool->Despawn(&transform());
}

}  // namespace vorlane
