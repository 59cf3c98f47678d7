#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/EventBinding.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// A pressable widget: a click (or Click() from code, e.g. the gamepad) runs the click
// listeners and the scene-bound methods, while the button is interactable and no group
// above it turns interaction off. Interactable also switches the WidgetCollider on the
// same object, so an unpressable button is not hit at all.
class Button : public Component, public PointerHandler {
  VORLANE_COMPONENT(Button)

 public:
  using Listener = std::function<void()>;

  void Read(Fields& f) override;
  void Awake() override;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);

  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Runs the listeners and bindings when the button can be used; false when it can't.
  bool Click();
  void OnClick() override { Click(); }

  std::vector<EventBinding> onClick;  // scene-bound methods

 private:
  bool interactable_ = true;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
