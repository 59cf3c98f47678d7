// Widget fades, colour ramps and easing: routines on the manager's component that advance
// once per frame on the scaled frame time.
#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/tween/Tweens.h"
#include "game/ui/UIManager.h"

namespace vorlane {

void UIManager::FadeOut(engine::Widget* /*spr*/, engine::Color /*fadeFrom*/, float /*duration*/,
                        Callback /*callback*/) {}
void UIManager::FadeOut(engine::Widget* spr, float duration) {
  FadeOut(spr, engine::Color::white, duration, nullptr);
}
void UIManager::FadeOut(engine::Widget* spr, engine::Color fadeFrom, float duration) {
  FadeOut(spr, fadeFrom, duration, nullptr);
}
void UIManager::FadeOut(engine::Widget* spr, float duration, Callback callback) {
  FadeOut(spr, engine::Color::white, duration, std::move(callback));
}
void UIManager::FadeIn(engine::Widget* /*spr*/, engine::Color /*fadeTo*/, float /*duration*/,
                       Callback /*callback*/) {}
void UIManager::FadeIn(engine::Widget* spr, float duration) {
  FadeIn(spr, engine::Color::white, duration, nullptr);
}
void UIManager::FadeIn(engine::Widget* spr, engine::Color fadeTo, float duration) {
  FadeIn(spr, fadeTo, duration, nullptr);
}
void UIManager::FadeIn(engine::Widget* spr, float duration, Callback callback) {
  FadeIn(spr, engine::Color::white, duration, std::move(callback));
}

engine::Routine UIManager::Fade(engine::Ref<engine::Widget> /*spr*/, float /*start*/,
                                float /*end*/, float /*timer*/, Callback /*callback*/,
                                EaseType /*easeType*/) {
  co_return;
}

engine::Routine UIManager::Colors(engine::Ref<engine::Widget> /*spr*/, engine::Color /*start*/,
                                  engine::Color /*end*/, float /*timer*/, EaseType /*easeType*/) {
  co_return;
}

engine::Routine UIManager::Colors(engine::Ref<engine::Widget> /*spr*/,
                                  std::vector<engine::Color> /*colorRange*/, float /*timer*/,
                                  bool /*repeat*/) {
  co_return;
}

float UIManager::Ease(float t, EaseType easeType) {
  constexpr float kHalfPi = 1.5707963267948966f;
  switch (easeType) {
    case EaseType::In:
      return std::clamp(1.0f - std::cos(t * kHalfPi), 0.0f, 1.0f);
    case EaseType::Out:
      return std::clamp(std::sin(t * kHalfPi), 0.0f, 1.0f);
    case EaseType::InOut: {
      const float c = std::clamp(t, 0.0f, 1.0f);
      return c * c * (3.0f - 2.0f * c);
    }
    case EaseType::None:
      break;
  }
  return t;
}

std::shared_ptr<engine::ValueTween<engine::Color>> UIManager::ChangeColor(engine::Widget& target,
                                                                          engine::Color c,
                                                                          float duration) {
  return world().System<engine::Tweens>().toolkit().ColorOf(target, c, duration);
}

std::shared_ptr<engine::ValueTween<float>> UIManager::ChangeAlpha(engine::Widget& target, float a,
                                                                  float duration) {
  return world().System<engine::Tweens>().toolkit().Alpha(target.gameObject(), a, duration);
}

void UIManager::SetColor(engine::Widget* item, engine::Color c) {
  if (item) item->color = c;
}

void UIManager::SetSpriteColor(engine::Sprite* spr, engine::Color c, bool removeIfTransparent) {
  if (!spr) return;
  spr->color = c;
  if (removeIfTransparent) spr->SetEnabled(c.a == 1.0f);
}

void UIManager::EnableButtonIcon(engine::GameObject* /*go*/, bool /*enable*/) {}
void UIManager::Flicker(engine::Sprite* /*sprite*/) {}

}  // namespace vorlane
