/*
 * Keeps two lists of registered components, steps them through Advance in each pass, and loads
 * controllers and clip sets on first request. Handlers called from Advance can come back in to
 * register or unregister, so passDepth_ and removedInPass_ decide whether a list may shrink at
 * once or only when the outermost pass ends. Both loaders look in their cache first, then read the
 * JSON file and store the outcome, a failure included, for as long as the system lives.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include <fmt/format.h>
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

#include "engine/anim/RecordReader.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace engine {

template <typename T>
void AnimationSystem::Add(std::vector<Entry<T>>& list, T& item) {
  // A removed entry does not count. An item taken off and put back within one pass needs a new
  // entry, because Compact erases the marked one when the pass ends.
  for (const auto& e : list)
    if (!e.removed && e.ref.Get() == &item) return;
  list.push_back({Ref<T>(&item), false});
}

template <typename T>
void AnimationSystem::Remove(std::vector<Entry<T>>& list, T& item) {
  // Entries whose item no longer exists match too, so each removal also sweeps out dead
  // references.
  auto gone = [&](const Entry<T>& e) { return !e.ref || e.ref.Get() == &item; };
  if (passDepth_ == 0) {
    std::erase_if(list, gone);
    return;
  }
  for (auto& e : list)
    if (!e.removed && gone(e)) e.removed = removedInPass_ = true;
}

void AnimationSystem::Compact() {
  if (!removedInPass_) return;
  removedInPass_ = false;
  std::erase_if(animators_, [](const Entry<Animator>& e) { return e.removed; });
  std::erase_if(animations_, [](const Entry<Animation>& e) { return e.removed; });
}

void AnimationSystem::Register(Animator& a) {
  Add(animators_, a);
}
void AnimationSystem::Unregister(Animator& a) {
  Remove(animators_, a);
}
void AnimationSystem::Register(Animation& a) {
  Add(animations_, a);
}
void AnimationSystem::Unregister(Animation& a) {
  Remove(animations_, a);
}

void AnimationSystem::AnimationPass(float dt) {
  const float unscaled = world().time().unscaledDeltaTime();
  // Handlers may enable, disable or destroy animators. The pass visits the entries there were
  // when it began, each if it is still alive and on; ones added meanwhile wait for the next.
  struct Depth {
    // The destructor lowers the count however the pass is left. A pass started inside another one
    // does not compact, as the outer one is still walking the lists by index.
    AnimationSystem& s;
    explicit Depth(AnimationSystem& sys) : s(sys) { ++s.passDepth_; }
    ~Depth() {
      if (--s.passDepth_ == 0) s.Compact();
    }
  } depth(*this);
  for (size_t i = 0, n = animators_.size(); i < n; ++i) {
    // The pointer is copied out before Advance: a handler may register another animator, and the
    // vector may then move its entries.
    Animator* a = animators_[i].ref.Get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
  }
  for (size_t i = 0, n = animations_.size(); i < n; ++i) {
    Animation* a = animations_[i].ref.Get();
    // An Animation with no enabled clip is skipped before the costlier work.
    if (!a || !a->isPlaying() || !a->isActiveAndEnabled()) continue;
    a->Advance(dt);
  }
}

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(std::string_view name) {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second;
  const std::string file = "animators/" + std::string(name) + ".json";
  std::shared_ptr<const AnimatorController> c;
  if (auto doc = world().resources().LoadJson(file))
    c = AnimatorController::Read(*doc, std::string(name), file, world().log());
  // A failure is remembered too, so a bad file is reported once.
  controllers_.emplace(std::string(name), c);
  return c;
}

// A file that cannot be read or is not an object gives null, and that null is cached. A set that
// is not an array, or a bad clip, costs only itself.
const AnimationSystem::ClipTable* AnimationSystem::LoadClipTable(std::string_view table) {
  auto it = clipTables_.find(table);
  if (it != clipTables_.end()) return it->second.get();
  const std::string file = "clips/" + std::string(table) + ".json";
  std::unique_ptr<ClipTable> out;
  if (auto doc = world().resources().LoadJson(file)) {
    if (!doc->is_object()) {
      world().log().Errorf("{}: a clip table is an object of clip sets", file);
    } else {
      out = std::make_unique<ClipTable>();
      int errors = 0;
      for (auto set = doc->begin(); set != doc->end(); ++set) {
        if (!set->is_array()) {
          world().log().Errorf("{}: clip set \"{}\": expected an array of clips", file, set.key());
          continue;
        }
        ClipSet clips;
        for (size_t i = 0; i < set->size(); ++i) {
          RecordReader r((*set)[i], file, fmt::format("clip set \"{}\" clip {}", set.key(), i + 1),
                         world().log(), errors);
          auto clip = AnimClip::Read(r);
          if (!clip) continue;  // the bad clip is left out, the rest of the set stays
          // The first clip of a name wins; a later one is reported and left out.
          bool dup = std::any_of(clips.begin(), clips.end(),
                                 [&](const auto& c) { return c->name == clip->name; });
          if (clip->name.empty() || dup) {
            world().log().Errorf("{}: clip set \"{}\" clip {}: \"name\": {}", file, set.key(),
                                 i + 1,
                                 dup ? "a second clip is named \"" + clip->name + "\""
                                     : std::string("a clip needs a name"));
            continue;
          }
          clips.push_back(std::move(clip));
        }
        out->emplace(set.key(), std::move(clips));
      }
    }
  }
  // Taken before the move empties out. The map owns the table through a pointer, so this address
  // stays good when other tables are added.
  const ClipTable* raw = out.get();
  clipTables_.emplace(std::string(table), std::move(out));
  return raw;
}

const AnimationSystem::ClipSet* AnimationSystem::LoadClipSet(std::string_view table,
                                                             std::string_view set) {
  const ClipTable* t = LoadClipTable(table);
  if (!t) return nullptr;
  auto it = t->find(set);
  // Unlike a failed file, a missing set is not remembered, so each request for it logs again.
  if (it == t->end()) {
    world().log().Errorf("clips/{}.json: no clip set \"{}\"", table, set);
    return nullptr;
  }
  return &it->second;
}

}  // namespace engine
