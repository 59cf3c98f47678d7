/*
 * Keeps one record per instance and reuses waiting instances before making new ones. Awake
 * registers the pool and fills it with inactive instances; Spawn takes a waiting record or calls
 * Make, then tells the hierarchy; Despawn tells it, deactivates it and parks it under the pool
 * again. Records hold Refs, so an instance destroyed elsewhere leaves an empty record until the
 * next Prune. Callbacks may call back into the pool, so Instance pointers must not be kept across
 * them.
 */
#include "engine/pool/SpawnPool.h"

#include <algorithm>

#include "engine/base/Scratch.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(SpawnPool)

namespace {
// Walks the hierarchy with an explicit stack, inactive objects included. Components are indexed
// and the size read again each time, because a callback may add components and so invalidate
// iterators. Children are pushed after their parent's callbacks, so those attached there are told
// too.
void Tell(GameObject& root, bool spawned) {
  Scratch<GameObject*> scratch;
  std::vector<GameObject*>& stack = *scratch;
  stack.push_back(&root);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component& c = *go->components()[i];
      if (!c.IsAlive()) continue;
      go->world().Guard(c, spawned ? "OnSpawned" : "OnDespawned",
                        [&] { spawned ? c.OnSpawned() : c.OnDespawned(); });
    }
    for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
  }
}
}  // namespace

void SpawnPool::Preload::Read(Fields& f) {
  f.field("prefab", prefab).field("preloadAmount", preloadAmount);
}

void SpawnPool::Group::Read(Fields& f) {
  f.field("name", name).field("templates", templates);
}

void SpawnPool::Read(Fields& f) {
  f.field("poolName", poolName)
      .field("dontDestroyOnLoad", dontDestroyOnLoad)
      .field("prefabs", prefabs)
      .field("groups", groups);
}

SpawnPool* SpawnPool::Find(World& world, std::string_view poolName) {
  SpawnPools* pools = world.FindSystem<SpawnPools>();
  return pools ? pools->Get(poolName) : nullptr;
}

void SpawnPool::OnDestroy() {
  if (SpawnPools* pools = world().FindSystem<SpawnPools>()) pools->Remove(*this);
}

// Preloaded instances keep spawned false and get no OnSpawned, which leaves them ready for Spawn.
// A template listed twice enters known_ once but is preloaded for both entries: amounts 3 and 2
// make 5 instances.
void SpawnPool::Awake() {
  world().System<SpawnPools>().Add(*this);
  if (dontDestroyOnLoad) world().DontDestroyOnLoad(&gameObject());
  for (const Preload& p : prefabs) {
    const Template* t = p.prefab.Get();
    if (!t) {
      world().log().Errorf("pool '{}': no template '{}'", poolName, p.prefab.name());
      continue;
    }
    if (std::find(known_.begin(), known_.end(), t) == known_.end()) known_.push_back(t);
    for (int i = 0; i < p.preloadAmount; ++i) {
      if (GameObject* go = Make(*t, Vec3(0.0f), kIdentity)) go->SetActive(false);
    }
  }
}

// The record is appended only once Instantiate has returned, so it is the last one even if other
// instances were recorded meanwhile. Spawn relies on that when it marks instances_.back().
GameObject* SpawnPool::Make(const Template& t, Vec3 position, Quat rotation) {
  GameObject* go = world().Instantiate(t, position, rotation, &transform());
  if (!go) {
    world().log().Errorf("pool '{}': template '{}' could not be made", poolName, t.name());
    return nullptr;
  }
  instances_.push_back({Ref<GameObject>(go), t.name(), false});
  return go;
}

// Spawn needs this before its search, since it dereferences a matching record's object unchecked.
// Erasing shifts the records, so Instance pointers taken earlier become invalid.
void SpawnPool::Prune() {
  std::erase_if(instances_, [](const Instance& i) { return !i.object; });
}

Transform* SpawnPool::Spawn(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
  Prune();
  if (std::find(known_.begin(), known_.end(), &t) == known_.end()) known_.push_back(&t);
  Instance* reuse = nullptr;
  for (Instance& i : instances_) {
    // Matching is by name, not by template address: two templates with the same name share their
    // waiting instances.
    if (!i.spawned && i.templateName == t.name()) {
      reuse = &i;
      break;
    }
  }
  GameObject* go = nullptr;
  if (reuse) {
    go = reuse->object.Get();
    Transform& tr = go->transform();
    tr.SetParent(parent ? parent : &transform(), false);
    // The world pose is written after the parent change, so the new parent cannot shift it.
    tr.SetPosition(position);
    tr.SetRotation(rotation);
    // Marked before activation and Tell, so that a Spawn made from a callback cannot pick this
    // instance again. After this only go is used, as such a call may reallocate instances_.
    reuse->spawned = true;
    go->SetActive(true);
  } else {
    go = Make(t, position, rotation);
    if (!go) return nullptr;
    instances_.back().spawned = true;
    if (parent) go->transform().SetParent(parent, true);
  }
  Tell(*go, true);
  // An OnSpawned handler may have destroyed the instance, so callers must be ready for null even
  // when the template exists.
  return go->IsAlive() ? &go->transform() : nullptr;
}

Transform* SpawnPool::Spawn(std::string_view templateName, Vec3 position, Quat rotation,
                            Transform* parent) {
  // Templates the pool knows win over the assets' ones. One loaded here joins known_ in the other
  // Spawn, so later calls by name find it first.
  const Template* t = GetTemplate(templateName);
  if (!t) t = world().resources().LoadTemplate(templateName);
  if (!t) {
    world().log().Errorf("pool '{}': no such template '{}'", poolName, templateName);
    return nullptr;
  }
  return Spawn(*t, position, rotation, parent);
}

void SpawnPool::Despawn(Transform* instance) {
  if (!instance) return;
  Instance* i = FindInstance(instance);
  if (!i) {
    world().log().Warningf("[Warning] pool '{}': '{}' was not spawned by this pool", poolName,
                           instance->gameObject().name());
    return;
  }
  if (!i->spawned) return;
  // Spawned instances nested below this one would otherwise stay spawned while parked
  // inactive with it, and come back with it on its next spawn.
  Scratch<Ref<GameObject>> scratch;
  // Collected before any is despawned, because the callbacks may change instances_ during the
  // walk. Refs let the loop below skip those destroyed in the meantime, and one already returned
  // through another nested instance stops at the spawned check.
  std::vector<Ref<GameObject>>& nested = *scratch;
  for (const Instance& other : instances_) {
    if (!other.spawned || !other.object || &other.object->transform() == instance) continue;
    if (other.object->transform().IsChildOf(*instance)) nested.push_back(other.object);
  }
  for (auto& r : nested)
    if (r) Despawn(&r->transform());
  // Looked up again because callbacks of the nested instances may have moved the records, or
  // despawned or destroyed this one.
  i = FindInstance(instance);
  if (!i || !i->spawned) return;
  // Cleared before Tell, so a Despawn of the same instance from its own OnDespawned returns early
  // instead of recursing.
  i->spawned = false;
  GameObject& go = instance->gameObject();
  Tell(go, false);
  if (!go.IsAlive()) return;
  go.SetActive(false);
  if (instance->parent() != &transform()) instance->SetParent(&transform(), false);
}

void SpawnPool::DespawnAll() {
  Prune();
  // A snapshot, since each Despawn runs callbacks that may alter instances_ and may also return
  // instances further down the list.
  std::vector<Ref<GameObject>> spawned;
  for (const Instance& i : instances_)
    if (i.spawned) spawned.push_back(i.object);
  for (auto& r : spawned)
    if (r) Despawn(&r->transform());
}

SpawnPool::Instance* SpawnPool::FindInstance(const Transform* t) {
  for (Instance& i : instances_)
    if (i.object && &i.object->transform() == t) return &i;
  return nullptr;
}

const SpawnPool::Instance* SpawnPool::FindInstance(const Transform* t) const {
  return const_cast<SpawnPool*>(this)->FindInstance(t);
}

bool SpawnPool::IsSpawned(const Transform* instance) const {
  const Instance* i = FindInstance(instance);
  return i && i->spawned;
}

int SpawnPool::Count(std::string_view templateName) const {
  int n = 0;
  // Empty records are skipped here because counting does not prune; a destroyed instance is never
  // counted even while its record remains.
  for (const Instance& i : instances_)
    if (i.object && i.spawned && i.templateName == templateName) ++n;
  return n;
}

int SpawnPool::CountAll() const {
  int n = 0;
  for (const Instance& i : instances_)
    if (i.object && i.spawned) ++n;
  return n;
}

int SpawnPool::Instances(std::string_view templateName) const {
  int n = 0;
  for (const Instance& i : instances_)
    if (i.object && i.templateName == templateName) ++n;
  return n;
}

const Template* SpawnPool::GetTemplate(std::string_view name) const {
  for (const Template* t : known_)
    if (t->name() == name) return t;
  return nullptr;
}

std::string SpawnPool::TemplateNameOf(const Transform* instance) const {
  const Instance* i = FindInstance(instance);
  return i ? i->templateName : std::string();
}

const SpawnPool::Group* SpawnPool::FindGroup(std::string_view name) const {
  for (const Group& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

int SpawnPool::GroupCount(std::string_view groupName) const {
  const Group* g = FindGroup(groupName);
  if (!g) return 0;
  int n = 0;
  for (const std::string& t : g->templates) n += Instances(t);
  return n;
}

std::vector<Transform*> SpawnPool::GroupSpawned(std::string_view groupName) const {
  std::vector<Transform*> out;
  const Group* g = FindGroup(groupName);
  if (!g) return out;
  // Make appends and Prune keeps the order, so this follows the order of creation, not of the
  // latest spawn: a reused instance keeps its old place.
  for (const Instance& i : instances_) {
    if (!i.object || !i.spawned) continue;
    if (std::find(g->templates.begin(), g->templates.end(), i.templateName) != g->templates.end())
      out.push_back(&i.object->transform());
  }
  return out;
}

void SpawnPools::Add(SpawnPool& pool) {
  // Dead Refs are dropped on the way, and adding a pool twice leaves one entry.
  std::erase_if(pools_, [](const Ref<SpawnPool>& r) { return !r; });
  if (std::find(pools_.begin(), pools_.end(), &pool) == pools_.end()) pools_.emplace_back(&pool);
}

void SpawnPools::Remove(SpawnPool& pool) {
  std::erase_if(pools_, [&](const Ref<SpawnPool>& r) { return !r || r.Get() == &pool; });
}

// Names need not be unique; the live pool registered first wins.
SpawnPool* SpawnPools::Get(std::string_view poolName) const {
  for (const Ref<SpawnPool>& r : pools_)
    if (r && r->poolName == poolName) return r.Get();
  return nullptr;
}

}  // namespace engine
