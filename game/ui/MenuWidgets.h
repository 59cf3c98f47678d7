#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class Sprite;
}  // namespace engine

namespace vorlane {

// A menu button that plays a short sprite animation when pressed and sends its message to the
// UI manager at once.
class AnimatedMenuButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(AnimatedMenuButton)

 public:
  struct SpriteAnimation {
    float delay = 0.0f;
    int fps = 30;
    std::vector<std::string> images;
    engine::Vec2 offset{0.0f, 0.0f};
    void Read(engine::Fields& f);
  };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnPress(bool pressed) override;

  void RevertSprite();
  engine::Routine PlayAnimation(SpriteAnimation anim);
  // The message after functionDelay of the game manager's real time (nothing starts it).
  engine::Routine MakeCallback();
  bool isEnabled() const;
  void SetIsEnabled(bool value);
  engine::GameObject* cachedObject() const { return go_; }

  engine::Ref<engine::Sprite> sprite;
  std::vector<SpriteAnimation> animations;
  std::string functionCall;
  float functionDelay = 0.0f;
  int animIndex = 0;
  int numAnimations = 0;
  std::string defaultSpriteName;

 private:
  void SendToManager();
  engine::GameObject* go_ = nullptr;
};

// Plays the pictures of an atlas whose names share a prefix, once or in a loop.
class SpriteAnimation : public engine::Component {
  VORLANE_COMPONENT(SpriteAnimation)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void RebuildSpriteList();
  void SetNamePrefix(const std::string& prefix);
  const std::string& namePrefix() const { return mPrefix; }
  void Restart();
  void Disable() { SetEnabled(false); }
  int frames() const { return static_cast<int>(mSpriteNames.size()); }
  int frameIndex() const { return mIndex; }
  bool isPlaying() const { return mActive; }

  int mFPS = 30;
  std::string mPrefix;
  bool mLoop = true;
  engine::Ref<engine::Sprite> mSprite;
  float mDelta = 0.0f;
  int mIndex = 0;
  bool mActive = true;
  std::vector<std::string> mSpriteNames;
  bool disableAfterPlaying = true;
  std::string onComplete;
  engine::Ref<engine::GameObject> onCompleteReceiver;
};

// A button whose picture follows its state: normal, pressed or disabled, with a second set.
class UIImageButton : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(UIImageButton)

 public:
  void Read(engine::Fields& f) override;
  void OnEnable() override;
  void OnPress(bool pressed) override;

  bool isEnabled() const;
  void SetIsEnabled(bool value);
  void SetAlts(bool useAlts);
  void UpdateImage();

  engine::Ref<engine::Sprite> target;
  std::string normalSprite, pressedSprite, hoverSprite, disabledSprite;
  std::string normalSpriteAlt, pressedSpriteAlt, disabledSpriteAlt;
  bool _useAlts = false;
  bool _pressed = false;
  float buttonDelay = 0.2f;

 private:
  engine::Routine DelayUpdate();
  void Show(const std::string& name);
};

// An icon that follows the pointer while it is set.
class CursorIcon : public engine::Component {
  VORLANE_COMPONENT(CursorIcon)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  void UpdateCursorPosition(engine::Vec3 p);
  // The sprite "/Icons/" + name at pos, growing to activeScale; a name without a picture only
  // moves the hidden icon.
  static void Set(const std::string& spriteName, engine::Vec3 pos);
  static void Set(const std::string& spriteName);
  static void Clear();
  static CursorIcon* instance();

  engine::Ref<engine::Camera> uiCamera;
  float activeScale = 1.5f;
  float scaleDuration = 0.2f;
  engine::Ref<engine::Image> mImage;
};

// The title hub's own component: it keeps a dialogue buffer, and its loaders have nothing to
// load while the hub is built from the UI manager.
class GameHub : public engine::Component {
  VORLANE_COMPONENT(GameHub)

 public:
  void Read(engine::Fields& f) override;
  void LoadDialog(const std::vector<std::string>& dialog);
  void Init() {}
  void CheckDialog() {}
  void LoadMap() {}
  void LoadShop() {}
  void LoadSlots() {}

  std::vector<std::string> dialogBuffer;
};

// Hands a click upwards as "MoveCarat" with its object's name.
class UIClickCollider : public engine::Component, public engine::PointerHandler {
  VORLANE_COMPONENT(UIClickCollider)

 public:
  void OnClick() override;
};

}  // namespace vorlane
