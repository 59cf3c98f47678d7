/*
 * Keeps a sprite under the pointer for as long as showing_ is set: Show fills and enables it,
 * Update moves it, Clear empties and disables it.
 */
#include "engine/ui/DragCursor.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(DragCursor)

void DragCursor::Awake() {
  Sprite* s = sprite();
  if (!s) s = gameObject().AddComponent<Sprite>();
  // Follows the flag rather than plain false, so a picture set before Awake stays visible.
  s->SetEnabled(showing_);
}

Sprite* DragCursor::sprite() const {
  return GetComponent<Sprite>();
}

void DragCursor::Show(Atlas* atlas, std::string spriteName) {
  Sprite* s = sprite();
  if (!s) s = gameObject().AddComponent<Sprite>();
  s->SetAtlas(atlas);
  s->SetSpriteName(std::move(spriteName));
  s->MakePixelPerfect();
  s->SetEnabled(true);
  showing_ = true;
  // Moves to the pointer at once instead of waiting at the old position for the next Update.
  Update();
}

void DragCursor::Clear() {
  showing_ = false;
  if (Sprite* s = sprite()) {
    s->SetSpriteName("");
    s->SetEnabled(false);
  }
}

void DragCursor::Update() {
  if (!showing_) return;
  UiSystem& ui = world().System<UiSystem>();
  Vec3 p = ui.ScreenToUi(ui.pointerPosition());
  transform().SetPosition({p.x, p.y, transform().position().z});
}

}  // namespace engine
