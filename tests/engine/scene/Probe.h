/*
 * Gives the scene tests a component that notes its lifecycle calls in one list shared by all
 * instances, so the order of calls can be compared across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace enginetest {

// Records its lifecycle calls into a shared list, as "name:Call".
class Probe : public engine::Component {
  VORLANE_COMPONENT(Probe)

 public:
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  // These names are the keys a scene file uses; a misspelt key makes the load fail.
  void Read(engine::Fields& f) override { f.field("label", label).ref("other", other); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnSpawned() override { Note("OnSpawned"); }
  void OnDespawned() override { Note("OnDespawned"); }

  std::string label;
  engine::Ref<engine::GameObject> other;

 private:
  // The label wins over the object's name: "Crate (1)" labelled "crate" gives "crate:Awake".
  void Note(const char* call) { Calls().push_back((label.empty() ? gameObject().name() : label) + ":" + call); }
};

}  // namespace enginetest
