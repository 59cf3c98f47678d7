#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

// The argument of a message sent by name (SendMessage, animation events, callbacks by name).
using MessageArg = std::variant<std::monostate, int, float, std::string, Ref<Object>>;

// A component class's static table of message handlers, chosen by name and argument type.
// A handler without a parameter also takes a message that carries one.
template <typename T>
class MessageTable {
 public:
  MessageTable& On(std::string_view name, void (T::*fn)()) { return Add(name, fn); }
  MessageTable& On(std::string_view name, void (T::*fn)(int)) { return Add(name, fn); }
  MessageTable& On(std::string_view name, void (T::*fn)(float)) { return Add(name, fn); }
  MessageTable& On(std::string_view name, void (T::*fn)(const std::string&)) {
    return Add(name, fn);
  }
  MessageTable& On(std::string_view name, void (T::*fn)(Object*)) { return Add(name, fn); }

  bool Dispatch(T& self, std::string_view name, const MessageArg& arg) const {
    const Entry* fallback = nullptr;
    for (const Entry& e : entries_) {
      if (e.name != name) continue;
      if (std::holds_alternative<void (T::*)()>(e.fn)) {
        fallback = &e;
        if (std::holds_alternative<std::monostate>(arg)) break;
        continue;
      }
      if (Call(self, e, arg)) return true;
    }
    if (fallback) {
      (self.*std::get<void (T::*)()>(fallback->fn))();
      return true;
    }
    return false;
  }

 private:
  using Fn = std::variant<void (T::*)(), void (T::*)(int), void (T::*)(float),
                          void (T::*)(const std::string&), void (T::*)(Object*)>;
  struct Entry {
    std::string name;
    Fn fn;
  };

  template <typename F>
  MessageTable& Add(std::string_view name, F fn) {
    entries_.push_back({std::string(name), Fn(fn)});
    return *this;
  }

  static bool Call(T& self, const Entry& e, const MessageArg& arg) {
    if (auto f = std::get_if<void (T::*)(int)>(&e.fn)) {
      if (auto v = std::get_if<int>(&arg)) return (self.**f)(*v), true;
    } else if (auto f = std::get_if<void (T::*)(float)>(&e.fn)) {
      if (auto v = std::get_if<float>(&arg)) return (self.**f)(*v), true;
      if (auto v = std::get_if<int>(&arg)) return (self.**f)(static_cast<float>(*v)), true;
    } else if (auto f = std::get_if<void (T::*)(const std::string&)>(&e.fn)) {
      if (auto v = std::get_if<std::string>(&arg)) return (self.**f)(*v), true;
    } else if (auto f = std::get_if<void (T::*)(Object*)>(&e.fn)) {
      if (auto v = std::get_if<Ref<Object>>(&arg)) return (self.**f)(v->Get()), true;
    }
    return false;
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
