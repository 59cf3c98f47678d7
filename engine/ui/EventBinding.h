#pragma once

#include <string>
#include <vector>

#include "engine/scene/Message.h"
#include "engine/scene/Ref.h"

namespace engine {

class Fields;
class GameObject;

// A scene-bound callback: the method of that name on the target object's components,
// called as a message (a missing receiver is a log line). An authored `argument` (a whole
// number, a number or a text) is what the method receives, in place of the event's own.
struct EventBinding {
  Ref<GameObject> target;
  std::string method;
  MessageArg argument;

  void Read(Fields& f);
  // False (and nothing sent) when the target has gone or the method is empty.
  bool Invoke(const MessageArg& arg = {}) const;
  static void InvokeAll(const std::vector<EventBinding>& bindings, const MessageArg& arg = {});
};

}  // namespace engine
