/*
 * Builds an immutable animator controller from a JSON document and finds its parameters and states
 * by name hash. Reading runs in a fixed order: parameters, bones, shared clips, then layers, since
 * states and transitions refer back to parameters and clips and store parameters as indexes.
 * Within a layer, transitions first carry their destination as a name and get a state index only
 * after the layer's states have been read. Mistakes are logged and counted in one shared counter
 * while reading goes on, and a count above zero makes the whole load return null.
 */
#include "engine/anim/AnimatorController.h"

#include <map>

#include <fmt/format.h>

#include "engine/anim/RecordReader.h"
#include "engine/base/Hash.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Uses the same cast as Animator::StringToHash, so ids that callers compute compare equal to the
// hashes stored here.
int Hash(std::string_view s) {
  return static_cast<int>(StringHash(s));
}

// State shared by the read functions of one load. It refers to the controller being filled and to
// the caller's log, so it must not outlive either. RecordReaders are given `errors` directly; code
// that logs by itself has to increment it too, or a broken controller would be accepted.
struct Reading {
  AnimatorController& c;
  std::string file;
  Log& log;
  int errors = 0;
  std::map<std::string, std::shared_ptr<const AnimClip>, std::less<>> clips;
};

// Equals and NotEqual are refused for floats, and a trigger can only be tested like a bool. For
// example, Greater on a Bool parameter gives false, and ReadTransition then rejects the condition.
bool ConditionFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
      return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      return type == AnimatorParameterType::Int;
  }
  return false;
}

// Reads a transition; `to` is resolved once all states of the layer are known.
void ReadTransition(Reading& rd, const nlohmann::json& j, const std::string& where, bool anyState,
                    AnimatorTransition& t, std::string& to) {
  RecordReader r(j, rd.file, where, rd.log, rd.errors);
  if (!r.ok()) return;
  if (!r.String("to", to)) r.Error("to", "a transition needs the state it goes to");
  // The presence of the key, not its value, turns the exit time on, so an exitTime of 0 still
  // counts as one.
  if (r.Has("exitTime")) {
    t.hasExitTime = true;
    r.Number("exitTime", t.exitTime, 0.0f);
  }
  r.Number("duration", t.duration, 0.0f);
  r.Number("offset", t.offset, 0.0f, 1.0f);
  if (anyState) r.Bool("canTransitionToSelf", t.canTransitionToSelf);
  if (const nlohmann::json* conds = r.Array("conditions")) {
    for (size_t i = 0; i < conds->size(); ++i) {
      RecordReader cr((*conds)[i], rd.file, where + fmt::format(" condition {}", i + 1), rd.log,
                      rd.errors);
      if (!cr.ok()) continue;
      AnimatorCondition c;
      std::string param;
      if (!cr.String("parameter", param)) cr.Error("parameter", "a condition needs a parameter");
      if (!cr.Has("mode")) cr.Error("mode", "a condition needs a mode");
      cr.Enum("mode", c.mode);
      cr.Number("threshold", c.threshold);
      cr.CheckUnknown();
      if (param.empty()) continue;
      // The condition keeps an index into the controller's parameters, so these must be complete
      // before any layer is read and must not be reordered afterwards.
      c.parameter = rd.c.FindParameter(Hash(param));
      if (c.parameter < 0) {
        cr.Error("parameter", "no parameter \"" + param + "\"");
        continue;
      }
      if (!ConditionFits(rd.c.parameters[c.parameter].type, c.mode)) {
        cr.Error("mode",
                 fmt::format("\"{}\" can't test the {} parameter \"{}\"", EnumToString(c.mode),
                             EnumToString(rd.c.parameters[c.parameter].type), param));
        continue;
      }
      t.conditions.push_back(c);
    }
  }
  // Tests the conditions that were accepted, not those written in the document. A transition whose
  // only condition was rejected above, and which has no exit time, draws this error as well.
  if (t.conditions.empty() && !t.hasExitTime)
    r.Error("conditions", "a transition without conditions needs an exit time");
  r.CheckUnknown();
}

// Fills `s` and hands its transitions back with their destination names, because a transition may
// lead to a state further down the list. On an early return `s` stays at its defaults, but
// ReadLayer still stores it.
void ReadState(Reading& rd, const nlohmann::json& j, const std::string& layerName,
               const std::string& where, AnimatorState& s,
               std::vector<std::pair<AnimatorTransition, std::string>>& transitions) {
  RecordReader r(j, rd.file, where, rd.log, rd.errors);
  if (!r.ok()) return;
  if (!r.String("name", s.name) || s.name.empty()) r.Error("name", "a state needs a name");
  r.String("tag", s.tag);
  s.shortNameHash = Hash(s.name);
  // State "Run" in layer "Base" hashes "Base.Run" here and "Run" above; FindState accepts either.
  s.fullPathHash = Hash(layerName + "." + s.name);
  s.tagHash = Hash(s.tag);
  if (const nlohmann::json* clip = r.Raw("clip")) {
    if (clip->is_string()) {
      auto it = rd.clips.find(clip->get<std::string>());
      if (it == rd.clips.end())
        r.Error("clip", "no clip \"" + clip->get<std::string>() + "\" in \"clips\"");
      else
        s.clip = it->second;
    } else {
      // A clip written inline belongs to this state alone: it isn't added to rd.clips, so other
      // states can't refer to it by name.
      RecordReader cr(*clip, rd.file, where + " clip", rd.log, rd.errors);
      s.clip = AnimClip::Read(cr);
    }
  } else {
    // A state without a clip still has a length of one second to time exits by.
    auto empty = std::make_shared<AnimClip>();
    empty->wrapMode = WrapMode::Once;
    s.clip = empty;
  }
  // The clip's speed is only the starting value, which the state's own "speed" replaces rather
  // than multiplies: clip 2 and state 0.5 give 0.5, not 1. The clip is null here when its name
  // wasn't found.
  s.speed = s.clip ? s.clip->speed : 1.0f;
  r.Number("speed", s.speed);
  std::string speedParam;
  if (r.String("speedParameter", speedParam)) {
    s.speedParameter = rd.c.FindParameter(Hash(speedParam));
    // The negative test must come first, as it keeps -1 from being used as an index.
    if (s.speedParameter < 0 ||
        rd.c.parameters[s.speedParameter].type != AnimatorParameterType::Float)
      r.Error("speedParameter", "no float parameter \"" + speedParam + "\"");
  }
  if (const nlohmann::json* ts = r.Array("transitions")) {
    for (size_t i = 0; i < ts->size(); ++i) {
      AnimatorTransition t;
      std::string to;
      ReadTransition(rd, (*ts)[i], where + fmt::format(" transition {}", i + 1), false, t, to);
      transitions.emplace_back(std::move(t), std::move(to));
    }
  }
  r.CheckUnknown();
}

void ReadLayer(Reading& rd, const nlohmann::json& j, size_t index, AnimatorLayer& layer) {
  // Messages count layers from 0, but states, transitions, conditions, parameters and clips from
  // 1.
  std::string where = fmt::format("layer {}", index);
  RecordReader r(j, rd.file, where, rd.log, rd.errors);
  if (!r.ok()) return;
  if (!r.String("name", layer.name) || layer.name.empty()) r.Error("name", "a layer needs a name");
  where = "layer \"" + layer.name + "\"";
  r.Number("weight", layer.defaultWeight, 0.0f, 1.0f);
  r.Bool("ikPass", layer.ikPass);
  std::string defaultState;
  r.String("defaultState", defaultState);

  // Transitions per state, resolved once every state of the layer is known.
  std::vector<std::vector<std::pair<AnimatorTransition, std::string>>> pending;
  if (const nlohmann::json* states = r.Array("states")) {
    for (size_t i = 0; i < states->size(); ++i) {
      AnimatorState s;
      std::vector<std::pair<AnimatorTransition, std::string>> ts;
      // Taken ahead of ReadState only to label messages. The checks matter: reading a missing key
      // from a const JSON value is undefined, and get<std::string> throws on another type.
      std::string name = (*states)[i].is_object() && (*states)[i].contains("name") &&
                                 (*states)[i]["name"].is_string()
                             ? (*states)[i]["name"].get<std::string>()
                             : fmt::format("{}", i + 1);
      ReadState(rd, (*states)[i], layer.name, where + " state \"" + name + "\"", s, ts);
      // Compares with earlier states only, so a pair is reported once; three states named "Run"
      // give 0 + 1 + 2 = 3 errors.
      for (const auto& other : layer.states)
        if (!s.name.empty() && other.name == s.name)
          r.Error("states", "two states are named \"" + s.name + "\"");
      // Both lists grow together, even for a state with errors, so pending[i] always belongs to
      // layer.states[i].
      layer.states.push_back(std::move(s));
      pending.push_back(std::move(ts));
    }
  }
  std::vector<std::pair<AnimatorTransition, std::string>> any;
  if (const nlohmann::json* ts = r.Array("anyState")) {
    for (size_t i = 0; i < ts->size(); ++i) {
      AnimatorTransition t;
      std::string to;
      ReadTransition(rd, (*ts)[i], where + fmt::format(" any-state transition {}", i + 1), true, t,
                     to);
      any.emplace_back(std::move(t), std::move(to));
    }
  }
  r.CheckUnknown();

  // Turns a destination name into an index within this layer, so a transition can't lead into
  // another layer. False means the caller must drop the transition.
  auto resolve = [&](std::pair<AnimatorTransition, std::string>& p,
                     const std::string& from) -> bool {
    if (p.second.empty()) return false;
    for (size_t k = 0; k < layer.states.size(); ++k)
      if (layer.states[k].name == p.second) {
        p.first.destination = static_cast<int>(k);
        return true;
      }
    rd.log.Errorf("{}: {}{}: \"to\": no state \"{}\" in the layer", rd.file, where, from, p.second);
    ++rd.errors;
    return false;
  };
  // Accepted transitions keep the order they have in the document.
  for (size_t i = 0; i < layer.states.size(); ++i)
    for (auto& p : pending[i])
      if (resolve(p, " state \"" + layer.states[i].name + "\""))
        layer.states[i].transitions.push_back(std::move(p.first));
  for (auto& p : any)
    if (resolve(p, " any-state transition")) layer.anyState.push_back(std::move(p.first));

  if (!defaultState.empty()) {
    for (size_t k = 0; k < layer.states.size(); ++k)
      if (layer.states[k].name == defaultState) layer.defaultState = static_cast<int>(k);
    if (layer.defaultState < 0) {
      rd.log.Errorf("{}: {}: \"defaultState\": no state \"{}\"", rd.file, where, defaultState);
      ++rd.errors;
    }
  } else if (!layer.states.empty()) {
    // Without a "defaultState" the first state listed is the default.
    layer.defaultState = 0;
  }
}

}  // namespace

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// Returns the first state whose short or full hash matches. Layer -1 gives -1 here rather than a
// search of all layers, so a caller that wants the search must loop itself.
int AnimatorController::FindState(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash)
      return static_cast<int>(i);
  return -1;
}

// Returns a complete controller or null, never a partly read one.
std::shared_ptr<const AnimatorController> AnimatorController::Read(const nlohmann::json& doc,
                                                                   std::string name,
                                                                   std::string file, Log& log) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  // `file` is moved from here, so later messages must use rd.file.
  Reading rd{*c, std::move(file), log, 0, {}};
  RecordReader r(doc, rd.file, "controller", log, rd.errors);
  if (!r.ok()) return nullptr;

  if (const nlohmann::json* params = r.Array("parameters")) {
    for (size_t i = 0; i < params->size(); ++i) {
      RecordReader pr((*params)[i], rd.file, fmt::format("parameter {}", i + 1), log, rd.errors);
      if (!pr.ok()) continue;
      AnimatorParameter p;
      if (!pr.String("name", p.name) || p.name.empty())
        pr.Error("name", "a parameter needs a name");
      if (!pr.Has("type")) pr.Error("type", "needed: float, int, bool or trigger");
      pr.Enum("type", p.type);
      switch (p.type) {
        case AnimatorParameterType::Float:
          pr.Number("default", p.defaultFloat);
          break;
        case AnimatorParameterType::Int:
          pr.Int("default", p.defaultInt);
          break;
        case AnimatorParameterType::Bool:
          pr.Bool("default", p.defaultBool);
          break;
        case AnimatorParameterType::Trigger:
          break;
      }
      pr.CheckUnknown();
      p.hash = Hash(p.name);
      // Compares hashes, not names, so two different names that hash alike are refused too; this
      // keeps each id tied to one parameter.
      if (c->FindParameter(p.hash) >= 0)
        pr.Error("name", "a second parameter is named \"" + p.name + "\"");
      else if (!p.name.empty())
        c->parameters.push_back(std::move(p));
    }
  }

  if (const nlohmann::json* bones = r.Object("bones")) {
    for (auto it = bones->begin(); it != bones->end(); ++it) {
      auto bone = EnumFromString<HumanBodyBones>(it.key());
      if (!bone || !it->is_string()) {
        rd.log.Errorf("{}: bones: \"{}\": {}", rd.file, it.key(),
                      bone ? "expected the path of a child" : "no such bone");
        ++rd.errors;
        continue;
      }
      c->bones[static_cast<size_t>(*bone)] = it->get<std::string>();
    }
  }

  if (const nlohmann::json* clips = r.Array("clips")) {
    for (size_t i = 0; i < clips->size(); ++i) {
      RecordReader cr((*clips)[i], rd.file, fmt::format("clip {}", i + 1), log, rd.errors);
      auto clip = AnimClip::Read(cr);
      if (!clip) continue;
      // Shared clips are found by name only, hence the name is required. On a duplicate, emplace
      // leaves the first clip in the map.
      if (clip->name.empty()) {
        log.Errorf("{}: clip {}: \"name\": a shared clip needs a name", rd.file, i + 1);
        ++rd.errors;
      } else if (!rd.clips.emplace(clip->name, clip).second) {
        log.Errorf("{}: clip {}: \"name\": a second clip is named \"{}\"", rd.file, i + 1,
                   clip->name);
        ++rd.errors;
      }
    }
  }

  if (const nlohmann::json* layers = r.Array("layers")) {
    if (layers->empty()) r.Error("layers", "a controller needs at least one layer");
    for (size_t i = 0; i < layers->size(); ++i) {
      AnimatorLayer layer;
      ReadLayer(rd, (*layers)[i], i, layer);
      for (const auto& other : c->layers)
        if (other.name == layer.name && !layer.name.empty()) {
          log.Errorf("{}: layer {}: \"name\": a second layer is named \"{}\"", rd.file, i,
                     layer.name);
          ++rd.errors;
        }
      c->layers.push_back(std::move(layer));
    }
  }
  // An empty "layers" list is caught above; this handles the key being absent altogether.
  if (!r.Has("layers")) r.Error("layers", "a controller needs at least one layer");
  r.CheckUnknown();
  if (!c->layers.empty()) c->layers[0].defaultWeight = 1.0f;  // the base layer always counts fully
  // Decided only at the end, so one load can report mistakes from every section.
  if (rd.errors > 0) {
    log.Errorf("{}: animator controller \"{}\" not loaded ({} errors)", rd.file, c->name,
               rd.errors);
    return nullptr;
  }
  return c;
}

}  // namespace engine
