#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vorlane {

// Listeners without arguments that windows and buttons add and remove by the handle they got.
class ActionList {
 public:
  int Add(std::function<void()> action) {
    entries_.emplace_back(++lastHandle_, std::move(action));
    return lastHandle_;
  }
  void Remove(int handle) {
    std::erase_if(entries_, [handle](const auto& e) { return e.first == handle; });
  }
  void Clear() { entries_.clear(); }
  // Runs every listener, in the order added (on a copy, so a listener may change the list).
  void Invoke() const {
    auto entries = entries_;
    for (auto& e : entries)
      if (e.second) e.second();
  }
  bool empty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::pair<int, std::function<void()>>> entries_;
  int lastHandle_ = 0;
};

}  // namespace vorlane
