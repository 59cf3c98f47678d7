#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Message.h"
#include "engine/scene/Object.h"
#include "engine/scene/TypeSlot.h"

namespace engine {

class Component;
class Scene;
class Transform;
class World;

// A scene object: a name, a tag, a layer, an active flag, a Transform and components.
// Created and owned by its World.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() const { return *transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Moves whenever any object's layer changes: a system that read every layer can tell it
  // needs to read none again.
  static std::uint64_t layerChanges() { return layerChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // The scene the object belongs to (its root's); null for templates being built.
  Scene* scene() const;
  bool IsPersistent() const;
  // Moves a root object (and so its subtree) to another scene.
  void MoveToScene(Scene& scene);

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  // Remembered per type until the object's components change (the frame asks often).
  template <typename T>
  T* GetComponent() const {
    const std::size_t slot = detail::TypeSlot<T>();
    for (const Lookup& l : lookups_)
      if (l.slot == slot) return static_cast<T*>(l.typed);
    T* found = nullptr;
    for (const auto& c : components_) {
      if (!IsDying(*c))
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          break;
        }
    }
    lookups_.push_back({slot, found});
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!IsDying(*c))
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  Component* GetComponentByName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the handler of that name on every component; false (and a log line when a
  // receiver is required) when none takes it.
  bool SendMessage(std::string_view name, const MessageArg& arg = {}, bool requireReceiver = true);
  bool BroadcastMessage(std::string_view name, const MessageArg& arg = {},
                        bool requireReceiver = true);

  std::vector<GameObject*> ChildObjects() const;
  GameObject* ParentObject() const;

  // Full path from the root, names joined by '/'.
  std::string Path() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  Component* Attach(std::unique_ptr<Component> c);
  // Called whenever a component is added, removed or marked for destruction.
  void ComponentsChanged() { lookups_.clear(); }
  static bool IsDying(const Component& c);
  void OnParentChanged();
  void UpdateActiveInHierarchy();
  void SetActiveInHierarchy(bool active);

  World* world_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  inline static std::uint64_t layerChanges_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the world activates the object
  bool activated_ = false;           // false while a scene or template is being built
  bool destroyed_ = false;           // marked for destruction
  Scene* scene_ = nullptr;           // meaningful on roots
  std::size_t slot_ = 0;             // place in the World's object list
  struct Lookup {
    std::size_t slot;
    void* typed;
  };
  mutable std::vector<Lookup> lookups_;  // GetComponent answers by type
};

}  // namespace engine

namespace engine {

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : ChildObjects()) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (includeInactive || activeInHierarchy_) out = GetComponents<T>();
  for (GameObject* child : ChildObjects()) {
    auto more = child->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->ParentObject()) {
    if (T* c = g->GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine

#include "engine/scene/Transform.h"
