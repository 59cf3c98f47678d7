#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/base/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ObjectiveManager.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveObject.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane::testing {

// The player in play on a floor, and builders for usable objects with their trigger volume
// and action icon, restored the way an area load restores them.
class WorldObjectFixture : public PlayerFixture {
 protected:
  // An object of kind T at `pos` with a trigger volume and an icon 1.5 above it; `configure`
  // sets editor values before the object wakes.
  template <typename T, typename F>
  T* Usable(const std::string& name, engine::Vec3 pos, F&& configure) {
    engine::GameObject* go = Make(name, pos);
    go->SetActive(false);
    go->SetLayer(engine::LayerMask::NameToLayer("PlayerTrigger"));
    auto* volume = go->AddComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    volume->size = engine::Vec3(3.0f, 2.0f, 3.0f);
    engine::GameObject* icon = Make(name + "Icon", pos + engine::Vec3(0.0f, 1.5f, 0.0f));
    icon->transform().SetParent(&go->transform());
    icon->AddComponent<engine::Renderer>();
    auto* button = icon->AddComponent<InteractiveButton>();
    T* obj = go->AddComponent<T>();
    obj->iButton.Reset(button);
    obj->SetID(name);
    configure(*obj);
    go->SetActive(true);
    return obj;
  }
  template <typename T>
  T* Usable(const std::string& name, engine::Vec3 pos) {
    return Usable<T>(name, pos, [](T&) {});
  }

  // What the area load does: the state, then the completion once every object has its own.
  static void Restore(InteractiveBase& obj, const std::string& state) {
    obj.Init(state);
    obj.OnAreaLoadedComplete();
  }

  // The player at `pos` looking along `forward`, then a few watches of the icons.
  void Stand(engine::Vec3 pos, engine::Vec3 forward) {
    motion().Warp(pos, engine::LookRotation(forward));
    // The motion keeps turning the body to its own facing: give it this one.
    motion().SetFacingDirection(pos + forward);
    motion().allowInput = true;
    motion().ikDeactivate = false;
    RunFor(0.5f);
  }

  MessageWindow& window() { return *ui().messageWindow; }
  bool WindowOpen() { return window().active; }
  // Until the window has slid in and its button takes presses.
  void SlideIn() {
    RunFor(0.3f);
    for (int i = 0; i < 60 && window().locked; ++i) RunFor(0.1f);
  }
  // Presses the window's action button and lets it close.
  void Confirm() {
    SlideIn();
    const int closed = log().Count("Message Window Close");
    window().OnAction();
    // A focus window waits for the camera to come back before it closes.
    for (int i = 0; i < 60 && log().Count("Message Window Close") == closed; ++i) RunFor(0.1f);
    RunFor(0.2f);
  }
  const std::vector<ObjectiveManager::ActionCheck>& checks() {
    return PlayerManager::objectives()->actionChecks();
  }
  int Reports(PlayerAction a, const std::string& id) {
    int n = 0;
    for (const auto& c : checks())
      if (c.action == a && c.targetId == id) ++n;
    return n;
  }
  void GiveKey(const std::string& name, int uses) {
    Key key;
    key.name = name;
    key.uses = uses;
    hub().record.AddKey(key);
  }
  int KeyUses(const std::string& name) {
    for (const Key& k : hub().record.keys)
      if (k.name == name) return k.uses;
    return 0;
  }
  // How often a clip has started on the silent mixer.
  int PlayedClip(const std::string& clip) {
    int n = 0;
    for (const auto& v : world().System<engine::AudioSystem>().nullMixer()->started())
      if (v.clip == clip) ++n;
    return n;
  }
  // Presses the icon as a touch on it would, and lets the use run.
  void Press(InteractiveObject& obj) {
    ASSERT_NE(obj.iButton.Get(), nullptr);
    obj.iButton->OnPress();
    RunFor(0.5f);
  }
};

}  // namespace vorlane::testing
