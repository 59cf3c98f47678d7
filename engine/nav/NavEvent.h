#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class NavGraph;

// A list of listeners to a graph's scans or updates. A listener may name an owner; once the
// owner is destroyed the listener is dropped instead of called.
class NavEvent {
 public:
  using Handler = std::function<void(NavGraph&)>;

  // An id for Remove.
  int Add(Handler handler, Object* owner = nullptr);
  void Remove(int id);
  void Clear() { listeners_.clear(); }
  int size() const { return static_cast<int>(listeners_.size()); }

  // Calls every listener in the order they were added; listeners added meanwhile wait for
  // the next time. Returns how many were called.
  int Invoke(NavGraph& graph);

 private:
  struct Listener {
    int id;
    Handler handler;
    bool owned;
    Ref<Object> owner;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
