/*
 * Reads a callback from scene data and sends it as a message to its target object, with the
 * authored argument taking precedence over the event's.
 */
#include "engine/ui/EventBinding.h"

#include <climits>

#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

void EventBinding::Read(Fields& f) {
  f.ref("target", target).field("method", method);
  const nlohmann::json* v = f.raw("argument");
  if (!v) return;
  // The range is checked before narrowing to int. 3000000000 fails here, is not a float or a
  // string either, and so ends in the error below.
  if (v->is_number_integer() && *v >= INT_MIN && *v <= INT_MAX)
    argument = v->get<int>();
  else if (v->is_number_float())
    argument = v->get<float>();
  else if (v->is_string())
    argument = v->get<std::string>();
  else
    f.Error("argument", "expected a whole number, a number or a text");
}

bool EventBinding::Invoke(const MessageArg& arg) const {
  GameObject* go = target.Get();
  if (!go || method.empty()) return false;
  // monostate means no argument was authored.
  const bool authored = !std::holds_alternative<std::monostate>(argument);
  return go->SendMessage(method, authored ? argument : arg, true);
}

void EventBinding::InvokeAll(const std::vector<EventBinding>& bindings, const MessageArg& arg) {
  // Copied: a callback may change the list it came from.
  std::vector<EventBinding> copy = bindings;
  for (const EventBinding& b : copy) b.Invoke(arg);
}

}  // namespace engine
