/*
 * Turns names from an input script into screen points, walk directions and probe answers, looked
 * up in a World when asked. The constructor ties the host to the script and to the world's log,
 * and the destructor undoes both ties. Once ScriptGone has cleared the script pointer, the log
 * sink and the destructor pass the script by. Locators and probes sit in maps by name, and an
 * unknown name gives nullopt rather than an error.
 */
#include "engine/ui/WorldScriptHost.h"

#include <cmath>

#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

namespace engine {

namespace {
// A widget this faint is not there for a player.
constexpr float MIN_SHOWN_ALPHA = 0.01f;
}  // namespace

WorldScriptHost::WorldScriptHost(World& world, ScriptedInputSource& script)
    : world_(world), script_(&script) {
  script.SetHost(this);
  // The sink captures this, so the host must stay at one address and must remove the sink before
  // it goes.
  sink_ = world_.log().AddSink([this](LogLevel level, std::string_view text) {
    if (script_) script_->OnLogLine(level, text);
  });
  locators_["widget"] = [this](std::string_view name) -> std::optional<Vec2> {
    GameObject* go = world_.Find(name);
    return go ? WidgetPoint(*go) : std::nullopt;
  };
  locators_["object"] = [this](std::string_view name) -> std::optional<Vec2> {
    GameObject* go = world_.Find(name);
    if (!go) return std::nullopt;
    return ScreenPointOf(go->transform().position());
  };
}

std::optional<Vec2> WorldScriptHost::WidgetPoint(GameObject& go) const {
  Rect rect;
  // A Widget decides alone: if it is inactive or too faint the answer is nullopt, and a
  // WidgetCollider on the same object is not tried.
  if (Widget* w = go.GetComponent<Widget>()) {
    if (!w->isActiveAndEnabled() || w->finalAlpha() < MIN_SHOWN_ALPHA) return std::nullopt;
    rect = w->worldRect();
  } else if (WidgetCollider* c = go.GetComponent<WidgetCollider>()) {
    // A tab or button drawn by its children: its tap area is where it shows.
    if (!c->isActiveAndEnabled()) return std::nullopt;
    rect = c->worldRect();
  } else {
    return std::nullopt;
  }
  const Vec2 c = rect.center();
  return world_.System<UiSystem>().UiToScreen(Vec3(c.x, c.y, 0.0f));
}

WorldScriptHost::~WorldScriptHost() {
  world_.log().RemoveSink(sink_);
  if (script_) script_->SetHost(nullptr);
}

void WorldScriptHost::ScriptGone() {
  script_ = nullptr;
}

void WorldScriptHost::SetLocator(std::string kind, Locator locator) {
  locators_[std::move(kind)] = std::move(locator);
}

void WorldScriptHost::SetProbe(std::string name, ProbeFn probe) {
  probes_[std::move(name)] = std::move(probe);
}

std::optional<Vec2> WorldScriptHost::ScreenPointOf(Vec3 world) const {
  Camera* camera = Camera::main(world_);
  if (!camera) return std::nullopt;
  const Vec3 p = camera->WorldToScreenPoint(world);
  // Written as a negated test so that a NaN depth is refused along with points at or behind the
  // camera.
  if (!(p.z > 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  return Vec2(p.x, p.y);
}

std::optional<Vec2> WorldScriptHost::Locate(std::string_view kind, std::string_view name) {
  auto it = locators_.find(kind);
  if (it == locators_.end()) return std::nullopt;
  return it->second(name);
}

ScriptHost::Walk WorldScriptHost::WalkToward(std::string_view object, std::optional<Vec3> point,
                                             float within) {
  Walk walk;
  GameObject* mover = Find(walker, walkerFind_);
  GameObject* goal = object.empty() ? nullptr : Find(object, goalFind_);
  // A named goal that is not found falls back to the point, if one was given.
  if (!mover || (!goal && !point)) return walk;
  const Vec3 to = goal ? goal->transform().position() : *point;
  const Vec3 from = mover->transform().position();
  // Height is left out, so a goal straight overhead counts as reached. From (0, 0, 0) to (3, 5, 4)
  // flat is (3, 4), the distance 5 and the vector (0.6, 0.8).
  const Vec2 flat(to.x - from.x, to.z - from.z);
  walk.found = true;
  walk.distance = std::sqrt(flat.x * flat.x + flat.y * flat.y);
  walk.arrived = walk.distance <= within;
  // With within at zero or more, the distance is above zero here, so the division holds.
  if (!walk.arrived) walk.vector = flat / walk.distance;
  return walk;
}

GameObject* WorldScriptHost::Find(std::string_view nameOrPath, KeptFind& kept) {
  // A path can change with a parent without anything becoming active: looked up each time.
  const bool plain = nameOrPath.find('/') == std::string_view::npos;
  // A miss is kept as well as a hit, so asking for an absent name at every step costs one world
  // search per epoch.
  if (plain && kept.epoch == world_.liveEpoch() && kept.name == nameOrPath) {
    if (!kept.any) return nullptr;
    GameObject* g = kept.found.Get();
    // The kept object may have been destroyed, switched off or renamed since; then the search
    // below runs again.
    if (g && g->activeInHierarchy() && g->name() == nameOrPath) return g;
  }
  GameObject* g = world_.Find(nameOrPath);
  kept.name.assign(nameOrPath);
  kept.found.Reset(g);
  kept.any = g != nullptr;
  kept.epoch = world_.liveEpoch();
  return g;
}

std::optional<std::string> WorldScriptHost::Probe(std::string_view name) {
  auto it = probes_.find(name);
  if (it == probes_.end()) return std::nullopt;
  return it->second();
}

}  // namespace engine
