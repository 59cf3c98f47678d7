#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace engine {

// A weak reference to an object or component (or an interface a component implements).
// It reads as null once its target is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target = nullptr) {
    ptr_ = target;
    life_.reset();
    if (!target) return;
    const Object* obj = nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      obj = target;
    } else {
      obj = dynamic_cast<const Object*>(target);
    }
    if (obj) {
      life_ = obj->lifeline();
    } else {
      ptr_ = nullptr;  // only engine objects can be tracked
    }
  }

  T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Compares what the references read now, so two dead references are equal.
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  std::shared_ptr<detail::Lifeline> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
