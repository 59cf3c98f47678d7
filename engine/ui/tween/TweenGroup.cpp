/*
 * Builds tweens for common targets and owns the list that steps them. Each builder reads the
 * target's present value, passes a setter, and names the target as owner and as part of a key; Add
 * uses that key to kill a playing tween of the same kind. Killed entries stay in the list until
 * Advance or KillAll sweeps them out. Both walk a copy, because callbacks may change the list.
 */
#include "engine/ui/tween/TweenGroup.h"

#include "engine/base/Log.h"
#include "engine/base/Scratch.h"
#include "engine/scene/World.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

namespace {
// The instance ID keeps targets apart, and the kind lets one target run, say, a scale and a
// rotation together.
std::string Key(const char* kind, const Object& target) {
  return std::string(kind) + "#" + std::to_string(target.GetInstanceID());
}
}  // namespace

void TweenGroup::Add(std::shared_ptr<Tween> t, std::string key) {
  // Tweens without a key never replace one another.
  if (!key.empty())
    for (Entry& e : tweens_)
      if (e.key == key && e.tween->isPlaying()) e.tween->Kill();
  tweens_.push_back({std::move(t), std::move(key)});
}

std::shared_ptr<ValueTween<Vec3>> TweenGroup::Position(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  // The setter holds a bare pointer. Passing the target as owner is what protects it, since the
  // tween kills itself before applying once the owner has gone. The start is read now, so a
  // replacement carries on from where the old tween left the target.
  return Value<Vec3>(
      t.position(), to, duration, [tr](const Vec3& v) { tr->SetPosition(v); }, &t,
      Key("position", t));
}

std::shared_ptr<ValueTween<Vec3>> TweenGroup::LocalPosition(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  return Value<Vec3>(
      t.localPosition(), to, duration, [tr](const Vec3& v) { tr->SetLocalPosition(v); }, &t,
      Key("position", t));
}

std::shared_ptr<ValueTween<Vec3>> TweenGroup::Scale(Transform& t, Vec3 to, float duration) {
  Transform* tr = &t;
  return Value<Vec3>(
      t.localScale(), to, duration, [tr](const Vec3& v) { tr->SetLocalScale(v); }, &t,
      Key("scale", t));
}

std::shared_ptr<ValueTween<Quat>> TweenGroup::Rotation(Transform& t, Quat to, float duration) {
  Transform* tr = &t;
  return Value<Quat>(
      t.localRotation(), to, duration, [tr](const Quat& q) { tr->SetLocalRotation(q); }, &t,
      Key("rotation", t));
}

std::shared_ptr<ValueTween<Color>> TweenGroup::ColorOf(Widget& w, Color to, float duration) {
  Widget* wp = &w;
  return Value<Color>(
      w.color, to, duration, [wp](const Color& c) { wp->color = c; }, &w, Key("color", w));
}

std::shared_ptr<ValueTween<float>> TweenGroup::Alpha(GameObject& go, float to, float duration) {
  // Owner and key are the component found, not the object, so the tween ends with that component.
  if (auto* g = go.GetComponent<WidgetGroup>())
    return Value<float>(
        g->alpha, to, duration, [g](const float& a) { g->alpha = a; }, g, Key("alpha", *g));
  if (auto* p = go.GetComponent<Panel>())
    return Value<float>(
        p->alpha, to, duration, [p](const float& a) { p->alpha = a; }, p, Key("alpha", *p));
  if (auto* w = go.GetComponent<Widget>())
    return Value<float>(
        w->alpha(), to, duration, [w](const float& a) { w->SetAlpha(a); }, w, Key("alpha", *w));
  go.world().log().Warningf("[Warning] alpha tween: '{}' has no widget, panel or group", go.name());
  return nullptr;
}

std::shared_ptr<ValueTween<float>> TweenGroup::Fill(Sprite& s, float to, float duration) {
  Sprite* sp = &s;
  return Value<float>(
      s.fillAmount(), to, duration, [sp](const float& f) { sp->SetFillAmount(f); }, &s,
      Key("fill", s));
}

std::shared_ptr<ValueTween<Vec2>> TweenGroup::Size(Widget& w, Vec2 to, float duration) {
  Widget* wp = &w;
  Vec2 from = w.anchored ? w.sizeDelta : w.size;
  return Value<Vec2>(
      from, to, duration,
      [wp](const Vec2& v) {
        // Asked again at each step, so the setter follows a widget whose anchoring changes midway.
        // The size of an anchored one takes effect through ApplyAnchors.
        if (wp->anchored) {
          wp->sizeDelta = v;
          wp->ApplyAnchors();
        } else {
          wp->size = v;
        }
      },
      &w, Key("size", w));
}

int TweenGroup::runningCount() const {
  int n = 0;
  for (const Entry& e : tweens_)
    if (e.tween->isPlaying()) ++n;
  return n;
}

void TweenGroup::KillAll(bool complete) {
  // Complete runs callbacks that may add tweens and so move the list's storage. Tweens they start
  // are not in the copy and keep playing.
  auto copy = tweens_;
  for (Entry& e : copy) {
    if (complete)
      e.tween->Complete();
    else
      e.tween->Kill();
  }
  // The copy holds a reference to each tween, so it must go before the use_count test below, or no
  // finished tween would count as unheld.
  copy.clear();
  std::erase_if(tweens_, [](const Entry& e) {
    return e.tween->isKilled() || (!e.tween->isPlaying() && e.tween.use_count() == 1);
  });
}

void TweenGroup::KillTweensOf(const GameObject& go) {
  // Kill runs no callbacks, so the list can be walked directly here.
  for (Entry& e : tweens_) {
    Object* o = e.tween->owner();
    // Free value tweens have no owner and are left running.
    if (!o) continue;
    const GameObject* of = o == &go ? &go : nullptr;
    // An owner is either the object itself or one of its components, which is traced back to its
    // object.
    if (!of)
      if (auto* c = dynamic_cast<Component*>(o)) of = &c->gameObject();
    if (of == &go) e.tween->Kill();
  }
}

std::shared_ptr<Tween> TweenGroup::Find(const std::string& key) const {
  for (const Entry& e : tweens_)
    if (e.key == key && e.tween->isPlaying()) return e.tween;
  return nullptr;
}

void TweenGroup::Advance(float scaled, float unscaled, float gameClock) {
  // A callback may start tweens in this group or kill it: walk a copy (a lent list, so a
  // frame of running tweens allocates nothing).
  Scratch<std::shared_ptr<Tween>> copy;
  // The shared pointers also keep a tween alive if a callback drops it from the list during the
  // walk. Tweens added meanwhile get their first step at the next Advance.
  for (const Entry& e : tweens_) copy->push_back(e.tween);
  for (const std::shared_ptr<Tween>& t : *copy) {
    float dt = t->timeBase() == TimeBase::Scaled     ? scaled
               : t->timeBase() == TimeBase::Unscaled ? unscaled
                                                     : gameClock;
    // A tween killed by an earlier callback in this walk is still in the copy; its own Advance
    // turns it away.
    t->Advance(dt);
  }
  // Drops the copy's references before the sweep counts holders.
  copy->clear();
  // Killed tweens leave. A finished one stays while someone holds it (it may be played
  // again, e.g. in reverse); otherwise nothing can restart it and it leaves too.
  std::erase_if(tweens_, [](const Entry& e) {
    return e.tween->isKilled() || (!e.tween->isPlaying() && e.tween.use_count() == 1);
  });
}

}  // namespace engine
