/*
 * Shows a pooled decal for a time, then clears it and gives it back. OnSpawned restores the colour
 * saved in Awake and starts FadeAfter, which waits decalDuration and calls FadeDecal. That sends
 * the sprite to transparent and starts AliveCheck, which polls the alpha and despawns the object
 * once it reaches 0.
 */
#include "game/fx/SpriteDecal.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/pool/SpawnPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Widget.h"
#include "engine/ui/tween/Tweens.h"
#include "game/fx/SharedPool.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SpriteDecal)

void SpriteDecal::Read(engine::Fields& f) {
  f.ref("decalSprite", decalSprite)
      .field("decalDuration", decalDuration)
      .field("fadeDecal", fadeDecal)
      .field("fadeDuration", fadeDuration);
}

void SpriteDecal::Awake() {
  if (!decalSprite) decalSprite = GetComponentInChildren<engine::Widget>(true);
  if (decalSprite) spriteColor = decalSprite->color;
  for (engine::ParticleSystem* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
    emitters.emplace_back(p);
}

void SpriteDecal::OnSpawned() {
  gameObject().SetActive(true);
  // A reused decal is still transparent from its last use, so its colour is put back at once.
  SetColor(decalSprite.Get(), spriteColor, true);
  for (auto& e : emitters)
    if (e) e->Play(false);
  StartRoutine(FadeAfter(), "FadeDecal");
}

engine::Routine SpriteDecal::FadeAfter() {
  co_await engine::WaitForSeconds{decalDuration};
  FadeDecal();
}

void SpriteDecal::SetColor(engine::Widget* target, engine::Color c, bool immediate) {
  if (!target) return;
  // The tween is made in both cases, so an immediate change has to kill it after setting the
  // colour.
  auto t = world().System<engine::Tweens>().toolkit().ColorOf(*target, c, fadeDuration);
  if (immediate) {
    target->color = c;
    if (t) t->Kill();
  }
}

void SpriteDecal::FadeDecal() {
  SetColor(decalSprite.Get(), engine::Color(0.0f, 0.0f, 0.0f, 0.0f), fadeDecal);
  if (gameObject().activeInHierarchy()) StartRoutine(AliveCheck(), "AliveCheck");
}

engine::Routine SpriteDecal::AliveCheck() {
  while (true) {
    co_await engine::WaitForSeconds{ALIVE_CHECK_INTERVAL};
    // Polling the alpha serves an immediate change and a tween alike. A sprite that has gone also
    // ends the wait, so the object is still returned.
    if (!decalSprite || decalSprite->color.a <= 0.0f) break;
  }
  if (engine::SpawnPool* pool = SharedPool(world())) pool->Despawn(&transform());
}

}  // namespace vorlane
