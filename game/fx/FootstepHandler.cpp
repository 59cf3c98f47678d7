/*
 * Plays a footstep sound for each reported step, picking the clip by the kind of feet and, for the
 * player, by the ground below. Sounds go through the object's own source when one is set,
 * otherwise through the audio manager at the object's position. The ground kind is kept between
 * steps, so a probe that hits nothing leaves the last one in use.
 */
#include "game/fx/FootstepHandler.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(FootstepHandler)

void FootstepHandler::Read(engine::Fields& f) {
  std::vector<std::string> layers;
  f.field("footType", footType)
      .ref("source", source)
      .field("groundType", groundType)
      .field("groundLayerMask", layers);
  // Listed layers replace the default mask, not add to it; an empty list keeps the default.
  if (!layers.empty()) {
    groundLayerMask = 0;
    for (const std::string& l : layers) groundLayerMask |= engine::LayerMask::GetMask(l);
  }
}

void FootstepHandler::Awake() {
  xform.Reset(&transform());
}

void FootstepHandler::PlayOwn(const engine::AudioClip* clip, float volume) {
  engine::AudioSource* s = source.Get();
  if (!s || !clip) return;
  s->SetClip(clip);
  s->SetVolume(volume);
  s->Play();
}

void FootstepHandler::MakeFootstep(PlayerAction movement, float magnitude) {
  // Recorded before any early return, so steps count even when no sound can play.
  lastEvent_ = movement;
  lastMagnitude_ = magnitude;
  ++steps_;
  AudioManager* a = Manager::audioManager();
  const engine::Vec3 at = transform().position();
  if (footType == FootType::Zombie) {
    if (!a) return;
    if (!source)
      a->PlayZombieFootstepSound(at, 1.0f);
    else
      PlayOwn(a->GetZombieFootstepClip(), a->walkFootStepVolume * magnitude);
    return;
  }
  if (footType != FootType::Player) return;
  // Probing comes before the audio check, so groundType stays current without an audio manager.
  ProbeGround();
  if (!a) return;
  // The own source's volumes are the designed ones, without the settings volumes.
  if (movement == PlayerAction::Sneak) {
    if (!source)
      a->PlayWalkStep(groundType, magnitude, at);
    else
      PlayOwn(a->GetFootStepClip(groundType), a->walkFootStepVolume * magnitude);
  } else {
    // Every movement other than Sneak lands here. The magnitude scales only the own source's
    // volume; PlayRunStep is not given it.
    if (!source)
      a->PlayRunStep(groundType, at);
    else
      PlayOwn(a->GetRunStepClip(groundType), a->runFootStepVolume * magnitude);
  }
}

void FootstepHandler::ProbeGround() {
  engine::RaycastHit hit;
  // The ray starts above the feet so that it doesn't begin at or under the ground; its length
  // grows by the same lift, keeping the reach below the feet at PROBE_LENGTH.
  const engine::Vec3 from = transform().position() + engine::Vec3(0.0f, PROBE_LIFT, 0.0f);
  // Ground markers are triggers of their own layer, so that hits and the body never meet them.
  if (!engine::Physics::Raycast(from, engine::Vec3(0.0f, -1.0f, 0.0f), hit,
                                PROBE_LENGTH + PROBE_LIFT, groundLayerMask,
                                engine::QueryTriggerInteraction::Collide))
    return;
  const engine::GameObject* g = hit.gameObject();
  if (!g) return;
  // A hit with an unlisted tag counts as Pavement, unlike a miss, which changes nothing.
  if (g->CompareTag("Indoor")) groundType = GroundType::Indoor;
  else if (g->CompareTag("Dirt")) groundType = GroundType::Dirt;
  else if (g->CompareTag("Pavement")) groundType = GroundType::Pavement;
  else if (g->CompareTag("Gravel")) groundType = GroundType::Gravel;
  else groundType = GroundType::Pavement;
}

}  // namespace vorlane
