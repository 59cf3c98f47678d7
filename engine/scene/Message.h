#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

// A shared value of any class carried by a message (an item, a record that is no scene
// object). It remembers the class it was made with: a handler that takes another class
// does not get it.
class SharedArg {
 public:
  SharedArg() = default;
  template <typename U>
  explicit SharedArg(std::shared_ptr<U> value) : value_(std::move(value)), type_(&typeid(U)) {}

  template <typename U>
  bool Is() const {
    return type_ && *type_ == typeid(U);
  }
  // The value when it is of class U, else null.
  template <typename U>
  std::shared_ptr<U> As() const {
    return Is<U>() ? std::static_pointer_cast<U>(value_) : nullptr;
  }
  bool operator==(const SharedArg& other) const { return value_ == other.value_; }

 private:
  std::shared_ptr<void> value_;
  const std::type_info* type_ = nullptr;
};

// The argument of a message sent by name (SendMessage, animation events, callbacks by name).
using MessageArg = std::variant<std::monostate, int, float, std::string, Ref<Object>, SharedArg>;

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
  // A handler of a shared value of class U: takes a SharedArg made from a std::shared_ptr<U>.
  template <typename U>
  MessageTable& On(std::string_view name, void (T::*fn)(const std::shared_ptr<U>&)) {
    Typed call = [fn](T& self, const MessageArg& arg) {
      const SharedArg* v = std::get_if<SharedArg>(&arg);
      if (!v || !v->Is<U>()) return false;
      (self.*fn)(v->As<U>());
      return true;
    };
    return Add(name, std::move(call));
  }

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
  using Typed = std::function<bool(T&, const MessageArg&)>;
  using Fn = std::variant<void (T::*)(), void (T::*)(int), void (T::*)(float),
                          void (T::*)(const std::string&), void (T::*)(Object*), Typed>;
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
    } else if (auto f = std::get_if<Typed>(&e.fn)) {
      return (*f)(self, arg);
    }
    return false;
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
