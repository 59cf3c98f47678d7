#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Sprite;
class WidgetCollider;
}  // namespace engine

namespace vorlane {

class Piano;
enum class PianoType;

// One key of the on-screen piano: a press sounds its note in the piano's form and, while the
// piano feeds a puzzle, enters its value. A disabled key (collider off) looks held down.
class PianoKey : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(PianoKey)

 public:
  void Read(engine::Fields& f) override;
  void OnEnable() override;
  void OnPress(bool pressed) override;

  bool isEnabled() const;
  void SetEnabled(bool value);
  void Init(Piano* owner, PianoType keyType, float pressDelay);
  // The up picture when true, else the pressed one.
  void UpdateImage(bool defaultImage);

  std::string keyValue;
  engine::Ref<engine::Sprite> target;
  std::string normalSprite, pressedSprite;
  std::string pressSound, pressSoundKeyboard;
  std::string keySound;
  float buttonDelay = 0.1f;
  bool isPressed = false;
  engine::Ref<Piano> piano;
  engine::Ref<engine::WidgetCollider> col;

 private:
  engine::Routine DelayUpdate();
  engine::WidgetCollider* collider();
};

}  // namespace vorlane
