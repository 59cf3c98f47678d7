/*
 * Keeps an object's components and carries its active state down the hierarchy. An object is
 * active when its own flag is set and its parent is active, so SetActive and a change of parent
 * both end in SetActiveInHierarchy. That gathers the affected subtree, sets the flags, and only
 * then runs the lifecycle calls through the World. Messages by name go to the components, and on
 * request to the children too.
 */
#include "engine/scene/GameObject.h"

#include "engine/base/Scratch.h"
#include "engine/scene/World.h"

namespace engine {

// The Transform is wired by hand instead of through Attach: it becomes the first entry in
// components_ and is not registered with the World here.
GameObject::GameObject(World& world, std::string name) : world_(&world) {
  SetName(std::move(name));
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount || layer == layer_) return;
  layer_ = layer;
  ++layerChanges_;
}

Scene* GameObject::scene() const {
  // Only the root's scene_ is read, so a child follows its root into another scene without a write
  // of its own.
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().scene_;
}

void GameObject::MoveToScene(Scene& scene) {
  if (!transform_->parent()) scene_ = &scene;
}

bool GameObject::IsPersistent() const { return scene() == &world_->persistentScene(); }

bool GameObject::IsDying(const Component& c) { return c.destroyed_ || !c.IsAlive(); }

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  components_.push_back(std::move(c));
  // GetComponent remembers misses as well as hits; a null kept from before would hide the new
  // component.
  ComponentsChanged();
  world_->RegisterComponent(*raw);
  if (activeInHierarchy_) {
    world_->CallAwake(*raw);
    // Awake may disable the component or deactivate the object, so both are tested again before
    // OnEnable.
    if (raw->enabled() && activeInHierarchy_) world_->CallOnEnable(*raw);
  }
  return raw;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!IsDying(*c) && c->TypeName() == typeName) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

void GameObject::OnParentChanged() { UpdateActiveInHierarchy(); }

void GameObject::UpdateActiveInHierarchy() {
  // Until the object is activated, SetActive only stores the flag.
  if (!activated_ || destroyed_) return;
  const Transform* p = transform_->parent();
  bool parentActive = !p || p->gameObject().activeInHierarchy_;
  SetActiveInHierarchy(activeSelf_ && parentActive);
}

namespace {
void CollectChanging(GameObject& go, bool active, std::vector<GameObject*>& out) {
  // Parents are listed before children. A branch already in the wanted state is skipped whole, and
  // so is one whose own flag is off during activation: with A over B over C and B switched off,
  // activating A lists only A.
  if (go.activeInHierarchy() == active) return;
  if (active && !go.activeSelf()) return;
  out.push_back(&go);
  for (Transform* c : go.transform().children()) CollectChanging(c->gameObject(), active, out);
}
}  // namespace

void GameObject::SetActiveInHierarchy(bool active) {
  if (activeInHierarchy_ == active) return;
  // Pooled objects switch on and off all the time: the list keeps its capacity.
  Scratch<GameObject*> scratch;
  std::vector<GameObject*>& changing = *scratch;
  CollectChanging(*this, active, changing);
  // Every flag is set before the first callback, so a handler that looks at another object of the
  // subtree sees its new state.
  for (GameObject* go : changing) go->activeInHierarchy_ = active;
  if (active) {
    world_->NoteReady();
    for (GameObject* go : changing)
      for (auto& c : go->components_) world_->JoinLive(*c);
  }
  if (active) {
    // Every Awake of the subtree runs before any OnEnable.
    for (GameObject* go : changing) {
      // Walked by index with the size read each time, because an Awake that adds a component can
      // reallocate the vector.
      for (size_t i = 0; i < go->components_.size(); ++i) {
        // A handler may have switched this object off again; its remaining components are then
        // left alone.
        if (!go->activeInHierarchy_) break;
        world_->CallAwake(*go->components_[i]);
      }
    }
    for (GameObject* go : changing) {
      for (size_t i = 0; i < go->components_.size(); ++i) {
        if (!go->activeInHierarchy_) break;
        Component& c = *go->components_[i];
        if (c.enabled()) world_->CallOnEnable(c);
      }
    }
  } else {
    for (GameObject* go : changing) {
      for (size_t i = 0; i < go->components_.size(); ++i) {
        Component& c = *go->components_[i];
        world_->CallOnDisable(c);
        world_->routines().StopAll(&c);
      }
    }
  }
}

bool GameObject::SendMessage(std::string_view name, const MessageArg& arg, bool requireReceiver) {
  // A handler may destroy components or this object: walk a snapshot of references. Animation
  // events come through here every frame, so the snapshot's list is lent, not allocated.
  Scratch<Ref<Component>> scratch;
  std::vector<Ref<Component>>& targets = *scratch;
  targets.reserve(components_.size());
  for (const auto& c : components_) targets.emplace_back(c.get());
  bool handled = false;
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!c || IsDying(*c)) continue;
    bool took = false;
    world_->Guard(*c, "message", [&] { took = c->ReceiveMessage(name, arg); });
    // A component that takes the message does not stop the walk; the others still receive it.
    handled = handled || took;
  }
  if (!handled && requireReceiver && IsAlive()) {
    world_->log().Warningf("[Warning] SendMessage {} has no receiver on '{}'", name, this->name());
  }
  return handled;
}

bool GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg,
                                  bool requireReceiver) {
  Ref<GameObject> self(this);
  std::vector<Ref<GameObject>> children;
  // Listed before this object's own handlers run, so children they attach are not visited, and
  // children they destroy read as null.
  for (GameObject* child : ChildObjects()) children.emplace_back(child);
  bool handled = SendMessage(name, arg, false);
  for (auto& child : children) {
    // The call stands left of the || so that an earlier success does not skip later children.
    // Passing false keeps the warning to one, from the object where the broadcast began.
    if (child) handled = child->BroadcastMessage(name, arg, false) || handled;
  }
  if (!handled && requireReceiver && self) {
    world_->log().Warningf("[Warning] BroadcastMessage {} has no receiver on '{}'", name,
                           this->name());
  }
  return handled;
}

std::vector<GameObject*> GameObject::ChildObjects() const {
  std::vector<GameObject*> out;
  out.reserve(transform_->children().size());
  for (Transform* c : transform_->children()) out.push_back(&c->gameObject());
  return out;
}

GameObject* GameObject::ParentObject() const {
  Transform* p = transform_->parent();
  return p ? &p->gameObject() : nullptr;
}

std::string GameObject::Path() const {
  std::string path = name();
  for (const Transform* p = transform_->parent(); p; p = p->parent()) {
    // Built from the leaf upwards: "Hand" becomes "Arm/Hand", then "Body/Arm/Hand".
    path = p->gameObject().name() + "/" + path;
  }
  return path;
}

}  // namespace engine
