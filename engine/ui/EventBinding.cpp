#include "engine/ui/EventBinding.h"

#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

void EventBinding::Read(Fields& f) {
  f.ref("target", target).field("method", method);
}

bool EventBinding::Invoke(const MessageArg& arg) const {
  GameObject* go = target.Get();
  if (!go || method.empty()) return false;
  return go->SendMessage(method, arg, true);
}

void EventBinding::InvokeAll(const std::vector<EventBinding>& bindings, const MessageArg& arg) {
  // Copied: a callback may change the list it came from.
  std::vector<EventBinding> copy = bindings;
  for (const EventBinding& b : copy) b.Invoke(arg);
}

}  // namespace engine
