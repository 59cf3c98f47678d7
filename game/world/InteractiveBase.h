#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "game/player/FocusParameters.h"

namespace vorlane {

// The root of every world object that is saved with its area: its id (the key of its state in
// the area's state file), its state string, the sleeping flag and the camera focus. The kinds
// of object say what their string holds; this one keeps it as it came.
class InteractiveBase : public engine::Component {
  VORLANE_COMPONENT(InteractiveBase)

 public:
  void Read(engine::Fields& f) override;

  virtual bool sleeping() const { return sleeping_; }
  virtual void SetSleeping(bool value) { sleeping_ = value; }
  // The state string to save.
  virtual std::string state() const { return state_; }
  // Restores the object from its saved state string.
  virtual void Init(const std::string& initState) { state_ = initState; }
  // Once the area has loaded and every object has its state.
  virtual void OnAreaLoadedComplete() {}
  // A switch or an objective event uses the object.
  virtual void OnActivate() {}
  virtual void OnVisible() {}
  virtual void OnInvisible() {}

  const std::string& objectId() const { return id; }
  void SetObjectId(std::string value) { id = std::move(value); }
  // Authoring: gives the object an id container (made when missing) holding `iD`.
  void SetID(const std::string& iD);

  void OnBecameVisible() override { OnVisible(); }
  void OnBecameInvisible() override { OnInvisible(); }

  bool showFocusScene = false;
  float focusDuration = 0.0f;
  FocusParameters focus;
  std::string id;

 protected:
  std::string state_ = "0";
  bool sleeping_ = false;
};

}  // namespace vorlane
