#pragma once

#include <utility>
#include <vector>

namespace engine {

// A vector lent for the length of a scope from a per-thread shelf of spare ones. A hot path
// that needs a short list on every call (a message's receivers, the objects a switch-on
// reaches) keeps the capacity from one call to the next instead of allocating each time. A
// call that comes back into the same path while the outer one still holds its list borrows
// another one, so nesting is safe. The list is emptied when it goes back.
template <typename T>
class Scratch {
 public:
  Scratch() {
    std::vector<std::vector<T>>& shelf = Shelf();
    if (!shelf.empty()) {
      list_ = std::move(shelf.back());
      shelf.pop_back();
    }
  }
  ~Scratch() {
    list_.clear();
    std::vector<std::vector<T>>& shelf = Shelf();
    // Only a few nesting levels are ever live; more spare lists than that only hold memory.
    if (shelf.size() < kMaxSpare) shelf.push_back(std::move(list_));
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  static constexpr std::size_t kMaxSpare = 16;
  static std::vector<std::vector<T>>& Shelf() {
    thread_local std::vector<std::vector<T>> shelf;
    return shelf;
  }
  std::vector<T> list_;
};

}  // namespace engine
