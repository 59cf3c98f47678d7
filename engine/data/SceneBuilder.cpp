/*
 * Turns parsed JSON into GameObjects in two passes. The first pass walks the entries recursively,
 * creates the objects, attaches their components and files each id in a map, while references wait
 * in the BuildContext; the second pass, Resolve, looks those references up once the objects exist.
 * Problems are logged and counted, and a nonzero count refuses the result, so one run can report
 * several mistakes. Template instances are merged as JSON first and then built like plain objects,
 * each with an id map of its own. BuildScene leaves activation to its caller, whereas Instantiate
 * activates the object itself as its last step.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/base/Quaternion.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonRead.h"
#include "engine/data/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using IdMap = BuildContext::IdMap;

// Shared by plain objects and template instances. BuildPlain narrows it further by refusing
// "template" and "overrides".
const std::set<std::string, std::less<>> kObjectKeys = {
    "id", "name", "tag", "layer", "active", "position", "rotation", "scale",
    "components", "children", "template", "overrides", "comment"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "comment"};

// Templates inside templates (in files, or instantiated while another one wakes) nest no
// deeper than this; a deeper chain is a mistake in the files, not a design.
constexpr int kMaxTemplateDepth = 16;
// Counts the Instantiate calls on this thread whose ActivateBuilt is still running. BuildInstance
// adds it to its own open templates, so both kinds of nesting share one bound: with 2 activations
// running and 14 templates open, the sum is 16 and the next template is refused.
thread_local int instantiateDepth = 0;

// The text of a JSON value when it is one; "" otherwise (a name of the wrong type then
// matches nothing instead of throwing).
std::string TextOr(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// State for building one file: the context shared with the field readers, the roots made so far
// and the chain of open templates. Use it in the order Build, then Resolve, then either keep the
// roots or call Discard.
class Builder {
 public:
  Builder(World& world, std::string file, Scene* scene) : world_(world), scene_(scene) {
    ctx_.file = std::move(file);
  }

  // `ids` is the map of the file the entry was written in, and a nested instance gets a fresh one.
  // A null result has already been counted as an error, so callers may ignore it and check ok()
  // later.
  GameObject* Build(const Json& entry, const std::shared_ptr<IdMap>& ids, Transform* parent) {
    if (!entry.is_object()) return Fail("an object entry must be a JSON object"), nullptr;
    if (entry.contains("template")) return BuildInstance(entry, ids, parent);
    return BuildPlain(entry, ids, parent);
  }

  // Each pending reference carries the id map it belongs to, so id 3 in a template and id 3 in the
  // scene stay distinct. The loop goes on after a failure to report every dangling reference, and
  // the result is also false if the build itself had errors.
  bool Resolve() {
    for (auto& p : ctx_.pending) {
      auto it = p.ids->find(p.id);
      if (it == p.ids->end()) {
        Fail(p.where + ": no object with id " + std::to_string(p.id));
        continue;
      }
      if (!p.assign(it->second, p.component)) {
        Fail(p.where + ": object " + std::to_string(p.id) + " ('" + it->second->name() +
             "') has no " + (p.component.empty() ? std::string("component of that type") : p.component));
      }
    }
    return ctx_.errors == 0;
  }

  // Only objects built without a parent are in roots_, so an object hung under a caller's
  // Transform is not reached from here. Clearing the list makes a second call do nothing, which
  // BuildScene relies on.
  void Discard() {
    for (GameObject* go : roots_) world_.DestroyImmediate(go);
    roots_.clear();
  }

  bool ok() const { return ctx_.errors == 0; }
  std::vector<GameObject*> roots_;
  GameObject* first_ = nullptr;  // the first object built: the top one

 private:
  void Fail(const std::string& message) {
    ++ctx_.errors;
    world_.log().Errorf("{}: {}", ctx_.file, message);
  }

  // Merges the instance entry into a copy of the template's JSON and builds the result with
  // BuildPlain. Listed keys replace the template's values whole, components are appended, and
  // overrides come last, so they can also reach a component the entry has just added.
  GameObject* BuildInstance(const Json& entry, const std::shared_ptr<IdMap>& ids, Transform* parent) {
    std::string name = TextOr(entry, "template");
    // templates_ holds the instances still open, so finding the name there means a cycle. With A
    // and B open and A asked for again, the message shows "A -> B -> A".
    if (std::find(templates_.begin(), templates_.end(), name) != templates_.end()) {
      std::string chain;
      for (const std::string& t : templates_) chain += t + " -> ";
      return Fail("template '" + name + "' contains itself (" + chain + name + ")"), nullptr;
    }
    if (static_cast<int>(templates_.size()) + instantiateDepth >= kMaxTemplateDepth)
      return Fail("templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " at '" +
                  name + "'"), nullptr;
    const Template* t = name.empty() ? nullptr : world_.resources().LoadTemplate(name);
    if (!t) return Fail("can't use template '" + name + "'"), nullptr;
    // A copy, because the loaded template is shared by its other instances and must not pick up
    // this one's changes.
    Json merged = t->root();
    if (merged.contains("components") && !merged["components"].is_array())
      return Fail("template '" + name + "': 'components' must be an array"), nullptr;
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"}) {
      if (entry.contains(key)) merged[key] = entry[key];
    }
    // If the template has no components, merged["components"] is created as null and the first
    // push_back turns it into an array.
    if (entry.contains("components")) {
      if (!entry["components"].is_array()) return Fail("'components' must be an array"), nullptr;
      for (const auto& c : entry["components"]) merged["components"].push_back(c);
    }
    if (entry.contains("overrides") && !ApplyOverrides(merged, entry["overrides"], name)) return nullptr;
    // The entry's keys are checked here because unknown ones are not copied into `merged`, where
    // BuildPlain would otherwise find them.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (!kObjectKeys.count(it.key())) Fail("template instance '" + name + "': unknown key '" + it.key() + "'");
    }
    // The root keeps the template's own id: the template's references to its root resolve in
    // its own id map, as they do when the template is spawned.
    auto inner = std::make_shared<IdMap>();
    templates_.push_back(name);
    GameObject* go = BuildPlain(merged, inner, parent);
    templates_.pop_back();
    // The instance's id goes into the enclosing file's map. With template root id 1 and entry id
    // 7, the same object is 1 inside the template and 7 outside it; the template's other ids stay
    // invisible to the enclosing file.
    if (go && entry.contains("id")) Register(entry["id"], ids, go);
    return go;
  }

  // The shape is path, then component type, then field: {"body/arm": {"Light": {"range": 5}}}
  // writes range into the Light of the child arm of body. Bad items are reported and skipped so
  // that the remaining ones are still checked.
  bool ApplyOverrides(Json& root, const Json& overrides, const std::string& tmpl) {
    if (!overrides.is_object()) return Fail("'overrides' must be an object"), false;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      Json* node = FindByPath(root, it.key());
      if (!node) {
        Fail("template '" + tmpl + "' has no child '" + it.key() + "'");
        continue;
      }
      if (!it.value().is_object()) {
        Fail("override of '" + it.key() + "' must map component types to fields");
        continue;
      }
      for (auto c = it.value().begin(); c != it.value().end(); ++c) {
        Json* comp = nullptr;
        if (!c.value().is_object()) {
          Fail("override of '" + it.key() + "' " + c.key() + " must map fields to values");
          continue;
        }
        if (node->contains("components") && (*node)["components"].is_array()) {
          // The first component of the type takes the override, so with two of the same type the
          // second can't be addressed.
          for (auto& candidate : (*node)["components"]) {
            if (TextOr(candidate, "type") == c.key()) {
              comp = &candidate;
              break;
            }
          }
        }
        if (!comp) {
          Fail("template '" + tmpl + "' object '" + it.key() + "' has no component " + c.key());
          continue;
        }
        // Each value replaces the old one whole, or adds the field if it was absent. Whether the
        // component knows the field is found out later, in BuildComponent.
        for (auto f = c.value().begin(); f != c.value().end(); ++f) (*comp)[f.key()] = f.value();
      }
    }
    // ok() covers the whole builder, so an error from an earlier entry also stops this instance.
    // The file is refused in that case anyway.
    return ok();
  }

  // Walks child names separated by slashes, the first match winning at each level; an empty path
  // is the root itself. For "body/arm" it steps to body, then to arm, and returns when nothing of
  // the path is left. It compares the raw JSON, so a nested instance is found only by a "name" in
  // its own entry, not by the one inside its template.
  static Json* FindByPath(Json& root, std::string_view path) {
    Json* at = &root;
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      Json* next = nullptr;
      if (at->is_object() && at->contains("children") && (*at)["children"].is_array()) {
        for (auto& child : (*at)["children"]) {
          if (TextOr(child, "name") == part) {
            next = &child;
            break;
          }
        }
      }
      if (!next) return nullptr;
      at = next;
      // Without the npos test, slash + 1 would wrap to 0 and leave the path unchanged, so the walk
      // would not end after the last part.
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
  }

  // Ids must be JSON integers, so 3.0 is refused. On a duplicate, emplace keeps the first object
  // and the error refuses the file.
  void Register(const Json& id, const std::shared_ptr<IdMap>& ids, GameObject* go) {
    long long n = 0;
    std::string why;
    if (!id.is_number_integer() || !json_read::ToInt(id, n, why))
      return Fail("object '" + go->name() + "': 'id' must be a whole number");
    if (!ids->emplace(n, go).second)
      Fail("object '" + go->name() + "': id " + std::to_string(n) + " used twice");
  }

  // One reader for an object's own keys, made on the first one present (most objects have
  // a position and little else).
  template <typename T>
  bool Read(std::optional<Fields>& own, const Json& entry, const char* key, T& out,
            const std::string& where) {
    // An absent key returns false and leaves `out` alone, so the caller skips its setter and the
    // object keeps its default. The reader gets no id map, since the keys read this way hold no
    // references.
    if (!entry.contains(key)) return false;
    if (!own) own.emplace(entry, &ctx_, nullptr, where);
    own->field(key, out);
    return true;
  }

  // Once the object exists, later errors don't turn the result into null; only the error count
  // tells. The remaining keys, components and children are still read so that their mistakes are
  // logged too.
  GameObject* BuildPlain(const Json& entry, const std::shared_ptr<IdMap>& ids, Transform* parent) {
    std::string name = "GameObject";
    if (entry.contains("name")) {
      if (!entry["name"].is_string()) return Fail("'name' must be a text"), nullptr;
      name = entry["name"].get<std::string>();
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      // Build sends entries with "template" elsewhere, so this catches "overrides" on a plain
      // object, and also a merged template whose root itself names a template.
      if (!kObjectKeys.count(it.key()) || it.key() == "template" || it.key() == "overrides")
        Fail("object '" + name + "': unknown key '" + it.key() + "'");
    }
    GameObject* go = world_.CreateUnactivated(name);
    if (!first_) first_ = go;
    if (parent) {
      go->transform().SetParent(parent, false);
    } else {
      if (scene_) SetScene(*go, *scene_);
      roots_.push_back(go);
    }
    // Taken after parenting, so that messages show the object at its place in the tree.
    const std::string where = go->Path();
    std::optional<Fields> own;
    std::string tag;
    if (Read(own, entry, "tag", tag, where)) go->SetTag(tag);
    if (entry.contains("layer")) {
      const Json& l = entry["layer"];
      // -1 stands for unknown throughout: a value of the wrong type, such as 2.5, or a failed
      // conversion ends up there and fails the range test below.
      int layer = -1;
      std::string why;
      if (l.is_string()) layer = world_.layers().NameToLayer(l.get<std::string>());
      else if (!l.is_number_integer() || !json_read::ToInt(l, layer, why)) layer = -1;
      if (layer < 0 || layer >= Layers::kCount) Fail("object '" + where + "': unknown layer " + l.dump());
      else go->SetLayer(layer);
    }
    bool active = true;
    if (Read(own, entry, "active", active, where)) go->SetActive(active);
    Vec3 v{0.0f};
    Quat q{1.0f, 0.0f, 0.0f, 0.0f};
    if (Read(own, entry, "position", v, where)) go->transform().SetLocalPosition(v);
    if (Read(own, entry, "rotation", q, where)) go->transform().SetLocalRotation(q);
    if (Read(own, entry, "scale", v, where)) go->transform().SetLocalScale(v);
    if (entry.contains("id")) Register(entry["id"], ids, go);

    if (entry.contains("components")) {
      const Json& comps = entry["components"];
      if (!comps.is_array()) {
        Fail("object '" + where + "': 'components' must be an array");
      } else {
        for (const Json& c : comps) BuildComponent(*go, c, ids, where);
      }
    }
    if (entry.contains("children")) {
      const Json& kids = entry["children"];
      if (!kids.is_array()) {
        Fail("object '" + where + "': 'children' must be an array");
      } else {
        for (const Json& child : kids) Build(child, ids, &go->transform());
      }
    }
    return go;
  }

  void BuildComponent(GameObject& go, const Json& c, const std::shared_ptr<IdMap>& ids,
                      const std::string& where) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      return Fail("object '" + where + "': a component needs a \"type\"");
    }
    std::string type = c["type"].get<std::string>();
    auto comp = ComponentRegistry::Create(type);
    if (!comp) return Fail("object '" + where + "': unknown component type '" + type + "'");
    // The object takes ownership of the component here; `raw` is kept to fill it in afterwards.
    Component* raw = go.AddComponent(std::move(comp));
    Fields f(c, &ctx_, ids, where + ":" + type);
    bool enabled = true;
    f.field("enabled", enabled);
    raw->SetEnabled(enabled);
    // An exception is counted as an error here instead of ending the build, so the rest of the
    // file is still checked.
    try {
      raw->Read(f);
    } catch (const std::exception& e) {
      Fail("object '" + where + "': " + type + " failed to read its fields: " + e.what());
    }
    // Must follow Read, because a key counts as unused only once the component has asked for its
    // fields. This is what catches a misspelt field name.
    for (const auto& unused : f.Unused(kComponentKeys)) f.Error(unused, "unknown field");
  }

  static void SetScene(GameObject& go, Scene& scene) { go.MoveToScene(scene); }

  World& world_;
  Scene* scene_;
  BuildContext ctx_;
  std::vector<std::string> templates_;  // the template instances being built, outermost first
};

// A value of an unexpected shape deep in a file must refuse the file, not end the program.
template <typename F>
auto Guarded(World& world, std::string_view file, F&& build) -> decltype(build()) {
  // After an exception the result is a default value: nullopt for BuildScene, false for
  // Instantiate. Objects already created are still in the World, so both callers clean up
  // afterwards.
  try {
    return build();
  } catch (const std::exception& e) {
    world.log().Errorf("{}: can't be read: {}", file, e.what());
  }
  return {};
}

}  // namespace


std::optional<std::vector<GameObject*>> SceneBuilder::BuildScene(World& world, const Json& doc,
                                                                 std::string_view file, Scene& scene) {
  Builder b(world, std::string(file), &scene);
  auto built = Guarded(world, file, [&]() -> std::optional<std::vector<GameObject*>> {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    world.log().Errorf("{}: a scene file needs an \"objects\" array", file);
    return std::nullopt;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "objects" && it.key() != "comment" && it.key() != "lightmaps") {
      world.log().Errorf("{}: unknown key '{}'", file, it.key());
      return std::nullopt;
    }
  }
  if (doc.contains("lightmaps")) {
    const Json& maps = doc["lightmaps"];
    std::vector<std::string> names;
    // Anything but an array is swapped for an array holding one null, so that the text check
    // inside the loop reports it as well.
    for (const Json& m : maps.is_array() ? maps : Json::array({nullptr})) {
      if (!m.is_string()) {
        world.log().Errorf("{}: 'lightmaps' must be an array of texture names", file);
        return std::nullopt;
      }
      names.push_back(m.get<std::string>());
    }
    scene.SetLightmaps(std::move(names));
  }
  // One map for all entries lets objects under different roots refer to each other, in either
  // direction.
  auto ids = std::make_shared<IdMap>();
  for (const Json& entry : doc["objects"]) b.Build(entry, ids, nullptr);
  // References are not resolved after a build error, since a missing object would only cause
  // further messages.
  if (!b.ok() || !b.Resolve()) {
    b.Discard();
    return std::nullopt;
  }
  return b.roots_;
  });
  // Covers the exception path, where the lambda never reached its own Discard.
  if (!built) b.Discard();
  return built;
}

GameObject* SceneBuilder::Instantiate(World& world, const Template& t, std::optional<Vec3> position,
                                      std::optional<Quat> rotation, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : world.activeScene();
  const std::string file = "templates/" + t.name() + ".json";
  if (instantiateDepth >= kMaxTemplateDepth) {
    world.log().Errorf("{}: templates instantiated inside templates nest deeper than {}", file,
                       kMaxTemplateDepth);
    return nullptr;
  }
  Builder b(world, file, scene);
  GameObject* go = nullptr;
  const bool built = Guarded(world, file, [&] {
    auto ids = std::make_shared<IdMap>();
    go = b.Build(t.root(), ids, parent);
    return go && b.ok() && b.Resolve();
  });
  if (!built) {
    // Under a parent the new object is not in roots_, so it is destroyed through first_. Without a
    // parent, Discard does it, and the test on `parent` keeps it from being destroyed twice.
    if (b.first_ && parent) world.DestroyImmediate(b.first_);
    b.Discard();
    return nullptr;
  }
  // Replaces the template's own placement before activation, so code that wakes already finds the
  // object where the caller wanted it.
  if (position) go->transform().SetPosition(*position);
  if (rotation) go->transform().SetRotation(*rotation);
  // What wakes here may instantiate again: a template that does so for itself stops at the
  // depth bound.
  struct Nested {
    // Counting in a constructor and destructor lowers the depth again even if ActivateBuilt
    // throws.
    Nested() { ++instantiateDepth; }
    ~Nested() { --instantiateDepth; }
  } nested;
  world.ActivateBuilt({go});
  return go;
}

}  // namespace engine
