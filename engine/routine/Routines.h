#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class World;

// The World's routine scheduler. Routines owned by a component stop when its object is
// deactivated or destroyed, not when the component is merely disabled.
class Routines {
 public:
  explicit Routines(World& world) : world_(world) {}
  ~Routines();

  // Runs the routine at once up to its first wait.
  RoutineHandle Start(Component* owner, Routine routine, std::string_view name = {});
  void Stop(RoutineHandle handle);
  void StopNamed(const Component* owner, std::string_view name);
  void StopAll(const Component* owner);
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;
  int Count() const;
  int CountFor(const Component* owner) const;

  // Frame stages.
  void ResumeFixedStep();
  void ResumeFrame();
  void ResumeEndOfFrame();

  World& world() const { return world_; }

 private:
  friend class Routine;
  friend struct RoutinePromise;

  struct Entry {
    std::string name;
    std::uint64_t id = 0;
    Routine::Handle handle;
    const Component* ownerKey = nullptr;
    Ref<Component> owner;
    std::uint64_t parent = 0;
    std::uint64_t child = 0;
    bool running = false;
    bool stopped = false;
  };

  Entry* FindEntry(std::uint64_t id) const;
  std::uint64_t Register(const Component* owner, Routine::Handle h, std::string_view name,
                         std::uint64_t parent);
  // Resumes once; returns false when the routine has ended (it is then removed).
  void Resume(Entry& e);
  void Finish(std::uint64_t id);
  void StopEntry(Entry& e);
  void Compact();
  template <typename Pred>
  void ResumeWhere(Pred ready);

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;
  // Finished entries kept for reuse, up to kMaxSpareEntries.
  static constexpr std::size_t kMaxSpareEntries = 256;
  std::vector<std::unique_ptr<Entry>> spare_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
