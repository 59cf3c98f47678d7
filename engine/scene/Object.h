#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Lifeline {
  bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can point to: game objects and components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The name made of a prefix and a rest, written over the old one in place: a pooled object
  // renamed on every use keeps its name's capacity.
  void SetName(std::string_view prefix, std::string_view rest) {
    name_.assign(prefix);
    name_.append(rest);
  }
  std::uint64_t GetInstanceID() const { return id_; }

  // False from the moment the object is actually destroyed (not merely marked).
  bool IsAlive() const { return lifeline_->alive; }
  const std::shared_ptr<detail::Lifeline>& lifeline() const { return lifeline_; }

 protected:
  void MarkDead() { lifeline_->alive = false; }

 private:
  std::string name_;
  std::uint64_t id_;
  std::shared_ptr<detail::Lifeline> lifeline_;
};

}  // namespace engine
