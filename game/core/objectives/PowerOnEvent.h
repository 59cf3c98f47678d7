#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Fields;
class FogRevealer;
class Renderer;
}  // namespace engine

namespace vorlane {

class DarkTrigger;
class FOWLightRevealer;
class InteractiveBase;
class SpecializedAudioSource;

// Generator power coming back to a part of an area when the chain reaches an objective: the
// lights, their hum, the revealed fog, the machines that start, and the area's lit lightmaps.
struct PowerOnEvent {
  std::string objectiveId;
  int objectiveIndex = -1;  // worked out after each area load
  std::vector<engine::Ref<engine::Renderer>> lightRenderers;
  std::vector<engine::Ref<engine::FogRevealer>> fowRevealers;
  std::vector<engine::Ref<FOWLightRevealer>> fowLightRevealers;
  std::vector<engine::Ref<DarkTrigger>> fowTriggers;
  float lightDelay = 0.0f;
  std::vector<engine::Ref<SpecializedAudioSource>> lightsAudioSources;
  std::vector<engine::Ref<InteractiveBase>> activationObjects;
  float activationDelay = 0.0f;
  float fowUpdateRange = 0.0f;
  std::vector<std::string> lightmaps;

  void Read(engine::Fields& f);
};

}  // namespace vorlane
