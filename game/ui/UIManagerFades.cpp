// Widget fades, colour ramps and easing: routines on the manager's component that advance
// once per frame on the scaled frame time.
#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/tween/Tweens.h"
#include "game/ui/UIManager.h"

namespace vorlane {

// Fades and recolours widgets over time. The shorter FadeOut and FadeIn overloads fill in white
// and an empty callback, and the full ones activate the widget, set its starting colour and hand
// over to the Fade routine. Fade and the two Colors routines add deltaTime divided by the duration
// to a progress value on every frame, then write the resulting colour to the widget. The remaining
// helpers go through the engine's tween toolkit or write a colour at once.
void UIManager::FadeOut(engine::Widget* spr, engine::Color fadeFrom, float duration,
                        Callback callback) {
  if (!spr) {
    world().log().Warning("the widget to fade out is null");
    return;
  }
  spr->gameObject().SetActive(true);
  spr->color = fadeFrom;
  StartRoutine(Fade(spr, 1.0f, 0.0f, duration, std::move(callback)));
}
void UIManager::FadeOut(engine::Widget* spr, float duration) {
  FadeOut(spr, engine::Color::white, duration, nullptr);
}
void UIManager::FadeOut(engine::Widget* spr, engine::Color fadeFrom, float duration) {
  FadeOut(spr, fadeFrom, duration, nullptr);
}
void UIManager::FadeOut(engine::Widget* spr, float duration, Callback callback) {
  FadeOut(spr, engine::Color::white, duration, std::move(callback));
}

void UIManager::FadeIn(engine::Widget* spr, engine::Color fadeTo, float duration,
                       Callback callback) {
  if (!spr) {
    world().log().Warning("the widget to fade in is null");
    return;
  }
  spr->gameObject().SetActive(true);
  // Alpha starts at zero whatever fadeTo holds, and Fade then takes it to 1, so just the red,
  // green and blue of fadeTo count.
  spr->color = engine::Color(fadeTo.r, fadeTo.g, fadeTo.b, 0.0f);
  StartRoutine(Fade(spr, 0.0f, 1.0f, duration, std::move(callback)));
}
void UIManager::FadeIn(engine::Widget* spr, float duration) {
  FadeIn(spr, engine::Color::white, duration, nullptr);
}
void UIManager::FadeIn(engine::Widget* spr, engine::Color fadeTo, float duration) {
  FadeIn(spr, fadeTo, duration, nullptr);
}
void UIManager::FadeIn(engine::Widget* spr, float duration, Callback callback) {
  FadeIn(spr, engine::Color::white, duration, std::move(callback));
}

// Writes the eased alpha once per frame and finishes one frame after the last write. With timer 1
// and frames of 0.25 it writes at t = 0.25, 0.5, 0.75 and 1, then runs the callback on the next
// pass. If the widget goes away before that, the routine ends without the callback.
engine::Routine UIManager::Fade(engine::Ref<engine::Widget> spr, float start, float end,
                                float timer, Callback callback, EaseType easeType) {
  float t = 0.0f;
  // The colour is read once, so red, green and blue set by other code during the fade are
  // overwritten on the next frame.
  const engine::Color c = spr ? spr->color : engine::Color::white;
  float alpha = c.a;
  for (;;) {
    if (t >= 1.0f) {
      if (callback) callback();
      // The callback has already run here and may have removed the widget, hence the second test.
      // Comparing with exactly zero works because std::lerp returns its end value exactly at 1.
      if (spr && alpha == 0.0f) spr->gameObject().SetActive(false);
      co_return;
    }
    // A duration of zero or less completes the whole fade in a single step instead of dividing by
    // zero.
    t += timer > 0.0f ? world().time().deltaTime() / timer : 1.0f;
    alpha = std::lerp(start, end, std::clamp(Ease(t, easeType), 0.0f, 1.0f));
    if (!spr) co_return;
    spr->color = engine::Color(c.r, c.g, c.b, alpha);
    co_await engine::NextFrame{};
  }
}

namespace {
// Clamps t itself, so callers may pass progress that has run past 1.
engine::Color LerpColor(engine::Color a, engine::Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return engine::Color(std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t),
                       std::lerp(a.a, b.a, t));
}
}  // namespace

engine::Routine UIManager::Colors(engine::Ref<engine::Widget> spr, engine::Color start,
                                  engine::Color end, float timer, EaseType easeType) {
  float t = 0.0f;
  while (t < 1.0f) {
    t += timer > 0.0f ? world().time().deltaTime() / timer : 1.0f;
    if (!spr) co_return;
    spr->color = LerpColor(start, end, Ease(t, easeType));
    co_await engine::NextFrame{};
  }
}

// Walks the colours as a closed ring of n equal segments, the last leading back to the first
// colour. Three colours over 3 seconds give 0 to 1, 1 to 2 and 2 to 0, one second each.
engine::Routine UIManager::Colors(engine::Ref<engine::Widget> spr,
                                  std::vector<engine::Color> colorRange, float timer,
                                  bool repeat) {
  const size_t n = colorRange.size();
  if (n < 2) {
    world().log().Error("Error: color array must have at least 2 entries");
    co_return;
  }
  const float segment = timer / static_cast<float>(n);
  size_t i = 0;
  float t = 0.0f;
  for (;;) {
    if (t >= 1.0f) {
      i = (i + 1) % n;
      // The index returns to 0 after the closing segment, so a run without repeat ends on the
      // first colour.
      if (i == 0 && !repeat) co_return;
      t = 0.0f;
    }
    t += segment > 0.0f ? world().time().deltaTime() / segment : 1.0f;
    if (!spr) co_return;
    spr->color = LerpColor(colorRange[i], colorRange[(i + 1) % n], t);
    co_await engine::NextFrame{};
  }
}

// None hands t back unclamped, so callers must limit it themselves. At t = 0.5, In gives about
// 0.29 and Out about 0.71; InOut at 0.25 gives about 0.16.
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
  // Full alpha is the test here: an alpha of 0.5 disables the sprite just as 0 does, and 1 enables
  // it again.
  if (removeIfTransparent) spr->SetEnabled(c.a == 1.0f);
}

void UIManager::EnableButtonIcon(engine::GameObject* go, bool enable) {
  if (!go) return;
  world().System<engine::Tweens>().toolkit().Alpha(
      *go, enable ? enabledButtonColor.a : disabledButtonColor.a, 0.1f);
}

void UIManager::Flicker(engine::Sprite* /*sprite*/) {
  // Draws a value and leaves the sprite as it is.
  (void)world().random().Range(alphaRange.x, alphaRange.y);
}

}  // namespace vorlane
