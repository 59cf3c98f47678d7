/*
 * Keeps listeners in order and calls them so that a handler may add or remove listeners, itself
 * included, during the call.
 */
#include "engine/nav/NavEvent.h"

#include <algorithm>
#include <exception>

#include "engine/base/Log.h"

namespace engine {

int NavEvent::Add(Handler handler, Object* owner) {
  // Ids start at 1, so 0 means the empty handler was not added.
  if (!handler) return 0;
  const int id = nextId_++;
  listeners_.push_back({id, std::move(handler), owner != nullptr, Ref<Object>(owner)});
  return id;
}

void NavEvent::Remove(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

int NavEvent::Invoke(NavGraph& graph) {
  std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
  // Handlers can change listeners_ while they run; looping over a copy keeps the iterators valid
  // and leaves newcomers out.
  const auto snapshot = listeners_;
  int called = 0;
  for (const auto& l : snapshot) {
    // Removed or owner gone since the call began.
    const bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                     [&](const Listener& x) { return x.id == l.id; });
    if (!present || (l.owned && !l.owner)) continue;
    try {
      l.handler(graph);
    } catch (const std::exception& e) {
      Log::Current().Errorf("a navigation graph listener threw: {}", e.what());
    } catch (...) {
      Log::Current().Error("a navigation graph listener threw");
    }
    // A listener that threw counts as called too.
    ++called;
  }
  return called;
}

}  // namespace engine
