/*
 * Keeps an atlas and a sprite name apart and looks the entry up on each call of sprite(), so the
 * two can be set in either order. The fill amount only affects drawnRect, while MakePixelPerfect
 * takes its size from the atlas entry.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Atlases.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Sprite)

void Sprite::Read(Fields& f) {
  Widget::Read(f);
  std::string atlasName;
  float fill = fillAmount_;
  f.field("atlas", atlasName)
      .field("spriteName", spriteName_)
      .field("spriteType", type)
      .field("fillDirection", fillDirection)
      .field("invert", invert)
      .field("fillAmount", fill);
  SetFillAmount(fill);
  // An empty name leaves the current atlas in place.
  if (!atlasName.empty()) SetAtlas(atlasName);
}

void Sprite::SetAtlas(std::string_view atlasName) {
  atlas_ = world().System<Atlases>().Get(atlasName);
}

const AtlasSprite* Sprite::sprite() const {
  return atlas_ ? atlas_->Find(spriteName_) : nullptr;
}

void Sprite::SetFillAmount(float amount) {
  // NaN would pass through std::clamp, so it becomes 0.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Rect Sprite::drawnRect() const {
  Rect r = localRect();
  if (type != SpriteType::Filled) return r;
  if (fillDirection == FillDirection::Horizontal) {
    float w = r.width * fillAmount_;
    // At 0.25 of a 200 wide rectangle starting at 0, this shows 0..50, or 150..200 when inverted.
    return {invert ? r.xMax() - w : r.x, r.y, w, r.height};
  }
  if (fillDirection == FillDirection::Vertical) {
    float h = r.height * fillAmount_;
    return {r.x, invert ? r.yMax() - h : r.y, r.width, h};
  }
  return r;
}

void Sprite::MakePixelPerfect() {
  const AtlasSprite* s = sprite();
  if (!s) {
    Widget::MakePixelPerfect();
    return;
  }
  if (type == SpriteType::Sliced || type == SpriteType::Tiled) {
    float minW = s->border.x + s->border.z, minH = s->border.y + s->border.w;
    // Never smaller than two opposite borders together: a width of 10.4 with borders of 8 and 8
    // becomes 16.
    size = {std::max(std::round(size.x), minW), std::max(std::round(size.y), minH)};
  } else {
    size = {static_cast<float>(s->width), static_cast<float>(s->height)};
  }
  SnapToPixels();
}

}  // namespace engine
