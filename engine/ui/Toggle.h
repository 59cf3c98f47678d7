#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventBinding.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Fields;
class Widget;

// On or off, switched by a click. Toggles sharing a group number above 0 are radio
// buttons: switching one on switches the others of the group off (and a click doesn't
// switch the one that is on off). The check mark widget shows only while on.
class Toggle : public Component, public PointerHandler {
  VORLANE_COMPONENT(Toggle)

 public:
  void Read(Fields& f) override;
  void Start() override { Refresh(); }

  bool value() const { return value_; }
  void SetValue(bool on);

  int group = 0;
  Ref<Widget> checkmark;
  std::function<void(bool)> onChange;
  std::vector<EventBinding> onChangeTargets;  // get 1 or 0

  void OnClick() override;

 private:
  void Refresh();
  bool value_ = false;
};

}  // namespace engine
