#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class Animation;
class Animator;

// The animation pass: every enabled Animator, then every enabled Animation, in the order they
// were enabled. Also keeps the loaded controllers and clip tables.
class AnimationSystem : public WorldSystem {
 public:
  using ClipSet = std::vector<std::shared_ptr<const AnimClip>>;

  explicit AnimationSystem(World& world) : WorldSystem(world) {}

  void AnimationPass(float dt) override;

  void Register(Animator& a);
  void Unregister(Animator& a);
  void Register(Animation& a);
  void Unregister(Animation& a);

  // assets/animators/<name>.json, loaded once; null (after a log line) when missing or bad.
  std::shared_ptr<const AnimatorController> LoadController(std::string_view name);
  // The clips of one set of assets/clips/<table>.json; null (after a log line) when missing.
  const ClipSet* LoadClipSet(std::string_view table, std::string_view set);

 private:
  using ClipTable = std::map<std::string, ClipSet, std::less<>>;
  const ClipTable* LoadClipTable(std::string_view table);

  // Entries taken off during a pass stay in place, marked, until the pass ends: the pass walks
  // the list it started with by index, and nothing moves under it.
  template <typename T>
  struct Entry {
    Ref<T> ref;
    bool removed = false;
  };
  template <typename T>
  void Add(std::vector<Entry<T>>& list, T& item);
  template <typename T>
  void Remove(std::vector<Entry<T>>& list, T& item);
  void Compact();

  std::vector<Entry<Animator>> animators_;
  std::vector<Entry<Animation>> animations_;
  int passDepth_ = 0;
  bool removedInPass_ = false;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
  std::map<std::string, std::unique_ptr<ClipTable>, std::less<>> clipTables_;
};

}  // namespace engine
