/*
 * Owns the game objects and runs them through a fixed order of steps each frame. RegisterComponent
 * enters a component in the phase lists and the waiting list; RunStarts starts it once it is awake
 * and active, and from then on ForEachLive calls its steps from cached lists that are rebuilt when
 * liveEpoch_ moves. Destroy only marks, and SweepDestroyed does the removal at the end of the
 * frame. Removed objects and components sit in graveyards until the sweep has taken them out of
 * the lists, so raw pointers held during a frame still point at memory.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/data/Paths.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
World* g_current = nullptr;

// A function-local static exists from its first use, so registrations made during static
// initialization work whatever order the source files are initialized in.
std::vector<StartupSystemFactory>& StartupSystems() {
  static std::vector<StartupSystemFactory> factories;
  return factories;
}
}  // namespace

// The constant result lets a registration be the initializer of a static variable. Only Worlds
// constructed afterwards run the factory.
bool RegisterStartupSystem(StartupSystemFactory factory) {
  StartupSystems().push_back(factory);
  return true;
}

World::World(WorldOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<SteadyClock>()),
      random_(options.seed),
      routines_(*this) {
  if (options.configureLog) options.configureLog(log_);
  MakeCurrent();
  // Without this the first frame's delta would be measured from the default of -1 instead of from
  // the World's construction.
  time_.lastRealtime_ = clock_->Now();
  time_.realtime_ = 0.0;
  input_ = std::make_unique<Input>();
  paths_ = std::make_unique<Paths>(
      options.dataDir.empty() ? Paths::DefaultDataDir() : options.dataDir,
      options.assetsDir.empty() ? std::filesystem::path("assets") : options.assetsDir);
  prefs_ = std::make_unique<Prefs>(*paths_);
  resources_ = std::make_unique<Resources>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  // Both scenes must exist before the startup systems run, because a new object is put in
  // activeScene_.
  persistentScene_ = &scenes_->CreatePersistentScene();
  activeScene_ = &scenes_->CreateScene("Untitled");
  for (StartupSystemFactory f : StartupSystems()) f(*this);
}

World::~World() {
  // OnDestroy code that asks for the current World or log must reach this one, even if another
  // World ticked last.
  MakeCurrent();
  tearingDown_ = true;
  routines_.StopEverything();
  // OnDestroy may create or destroy objects: walk by index and re-read each slot. Each
  // component is dead once its OnDestroy has run, so nothing meets it twice.
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* go = objects_[i].get();
    if (!go) continue;
    for (size_t j = 0; j < go->components_.size(); ++j) {
      // The Ref tells whether the component survived its own OnDestroy. No OnDisable is called
      // during this teardown.
      Ref<Component> ref(go->components_[j].get());
      if (Component* c = ref.Get(); c && c->awoken_ && !c->destroyed_)
        Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      Component* c = ref.Get();
      if (!c) continue;  // an OnDestroy took it
      ForEachSystem([&](WorldSystem& sys) { sys.OnComponentDestroyed(*c); });
      c->MarkDead();
    }
  }
  // The lists of raw pointers go first, then the objects, then the systems, so component
  // destructors run while the systems still exist. The scenes go after the objects that point at
  // them.
  typeIndexes_.clear();
  builtIndexes_.clear();
  for (auto& list : phaseLists_) list.clear();
  for (auto& cache : liveCaches_) cache = {};
  joined_.clear();
  unstarted_.clear();
  services_.clear();
  objects_.clear();
  components_.clear();
  graveyardObjects_.clear();
  graveyardComponents_.clear();
  systemsBySlot_.clear();
  systems_.clear();
  pendingSystems_.clear();
  scenes_.reset();
  if (g_current == this) {
    g_current = nullptr;
    Log::SetCurrent(nullptr);
  }
}

World* World::Current() { return g_current; }

void World::MakeCurrent() {
  g_current = this;
  Log::SetCurrent(&log_);
}

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
  // Inserting and sorting during a walk would upset the loop in ForEachSystem, so a system added
  // then is parked. The stable sort keeps systems of equal order in the order they were added: a
  // second system of order 0 lands after the first and before one of order 10.
  if (systemWalks_ > 0) {
    pendingSystems_.emplace_back(type, std::move(system));
    return;
  }
  systems_.emplace_back(type, std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a.second->order() < b.second->order(); });
}

template <typename F>
void World::ForEachSystem(F&& f) {
  // Walks can nest, so this is a depth count. Only the outermost walk adds the parked systems,
  // which therefore miss the walk that was running when they were made.
  ++systemWalks_;
  for (auto& entry : systems_) f(*entry.second);
  if (--systemWalks_ > 0 || pendingSystems_.empty()) return;
  auto pending = std::move(pendingSystems_);
  pendingSystems_.clear();
  for (auto& [type, sys] : pending) AddSystem(type, std::move(sys));
}

// ---- The frame --------------------------------------------------------------------------

void World::Tick() {
  MakeCurrent();
  // Puts the old value back on every way out, including an exception. While the flag is set,
  // SceneManager::LoadScene leaves its switch to EndOfFrame.
  struct InFrame {
    bool& flag;
    bool was;
    explicit InFrame(bool& f) : flag(f), was(f) { flag = true; }
    ~InFrame() { flag = was; }
  } inFrame(inFrame_);
  BeginFrameTime();          // 1. real-time counter, deltas
  SampleInput();             // 2. input edges hold for the whole frame
  RunStarts();               //    objects made since the last frame start before their first step
  RunFixedSteps();           // 3. FixedUpdate, physics, contacts, fixed-step routines
  RunStarts();               // 4. Start
  RunUpdate();               // 5. Update
  routines_.ResumeFrame();   // 6. routines waiting for a frame, seconds or a condition
  RunAnimationPass();        // 7. animators, root motion, IK
  RunLateUpdate();           // 8. LateUpdate
  EndOfFrame();              // 9. end-of-frame routines, path callbacks, destruction, scene switch
}

void World::BeginFrameTime() {
  double now = clock_->Now();
  // A clock that steps backwards gives a delta of zero, never a negative one.
  double unscaled = std::max(0.0, now - time_.lastRealtime_);
  time_.lastRealtime_ = now;
  time_.realtime_ += unscaled;
  time_.unscaledDeltaTime_ = static_cast<float>(unscaled);
  time_.unscaledTime_ += unscaled;
  // The cap applies after scaling, and to the scaled values alone. With the default cap, 0.2 s at
  // scale 2 gives 0.4 and is cut to 0.3333333, while unscaledDeltaTime_ stays 0.2. The cap also
  // bounds how many fixed steps a long frame can cause: from an empty accumulator, 16 steps of
  // 0.02. At scale 0 nothing accumulates.
  double scaled = std::min(unscaled * time_.timeScale_, static_cast<double>(time_.maximumDeltaTime_));
  time_.deltaTime_ = static_cast<float>(scaled);
  time_.time_ += scaled;
  time_.accumulator_ += scaled;
  ++time_.frameCount_;
}

void World::SampleInput() {
  input_->BeginFrame(time_.realtimeSinceStartup(), time_.frameCount_);
  ForEachSystem([&](WorldSystem& sys) { sys.BeginFrame(); });
}

namespace {
// The index into phaseLists_ and liveCaches_. SweepDestroyed maps the index back to a phase by
// hand, so the two must agree.
int PhaseList(Component::Phase phase) {
  return phase == Component::kUpdate ? 0 : phase == Component::kFixedUpdate ? 1 : 2;
}
}  // namespace

// Needs no test for Awake, because RunStarts sets started_ only on components that are awake.
bool World::LiveFor(const Component& c, Component::Phase phase) {
  return c.UsesPhase(phase) && !c.destroyed_ && c.started_ && c.enabled_ &&
         c.gameObject_->activeInHierarchy_;
}

// joined_ is a log of components that may have become live. Its entry k has the running number
// joinedBase_ + k, and each cache's joinedSeen is the running number it has read up to. The same
// component may appear twice; RebuildLive filters that out.
void World::JoinLive(Component& c) {
  if (!c.started_) return;  // the start itself joins it
  if (joined_.size() >= 4096) {
    // A walk that has not run for long (no fixed steps while paused) reads its list again.
    const std::uint64_t total = joinedBase_ + joined_.size();
    for (LiveCache& cache : liveCaches_) {
      // With joinedBase_ at 100 and 4096 entries, total is 4196: a cache that had read up to 4100
      // must rebuild in full, one at 4196 has missed nothing. Moving joinedSeen to total keeps it
      // from falling below the new joinedBase_, which RebuildLive subtracts from it.
      if (cache.joinedSeen < total) cache.full = true;
      cache.joinedSeen = total;
    }
    joinedBase_ = total;
    joined_.clear();
  }
  joined_.push_back(&c);
}

// Brings one phase's list of live components up to date, either from the whole phase list or by
// dropping the dead and merging in the newly joined. Either way members stays sorted by serial_,
// which ForEachLive relies on, and bit number which of liveIn_ is set exactly on the components in
// it.
void World::RebuildLive(int which, Component::Phase phase) {
  LiveCache& cache = liveCaches_[which];
  const auto bit = static_cast<std::uint8_t>(1u << which);
  std::vector<Component*>& members = cache.members;
  const auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
  if (cache.full) {
    std::vector<Component*>& list = phaseLists_[which];
    // The phase list is in registration order, so members filled from it needs no sorting.
    std::erase_if(list, [phase](Component* c) { return !c->UsesPhase(phase); });
    for (Component* c : members) c->liveIn_ &= static_cast<std::uint8_t>(~bit);
    members.clear();
    for (Component* c : list)
      if (LiveFor(*c, phase)) {
        c->liveIn_ |= bit;
        members.push_back(c);
      }
  } else {
    std::erase_if(members, [&](Component* c) {
      if (LiveFor(*c, phase)) return false;
      c->liveIn_ &= static_cast<std::uint8_t>(~bit);
      return true;
    });
    const size_t kept = members.size();
    // Starts at the first entry this cache has not read: with joinedSeen 12 and joinedBase_ 10, at
    // k = 2. Entries can be null where SweepDestroyed removed a dead component, and the liveIn_
    // test skips those already listed.
    for (size_t k = static_cast<size_t>(cache.joinedSeen - joinedBase_); k < joined_.size(); ++k) {
      Component* c = joined_[k];
      if (c && !(c->liveIn_ & bit) && LiveFor(*c, phase)) {
        c->liveIn_ |= bit;
        members.push_back(c);
      }
    }
    if (members.size() > kept) {
      // The newcomers are sorted alone and then merged. Serials 3, 8 with 9, 5 appended become 3,
      // 8, 5, 9 and then 3, 5, 8, 9.
      std::sort(members.begin() + static_cast<long>(kept), members.end(), bySerial);
      std::inplace_merge(members.begin(), members.begin() + static_cast<long>(kept), members.end(),
                         bySerial);
    }
  }
  cache.full = false;
  cache.epoch = liveEpoch_;
  cache.joinedSeen = joinedBase_ + joined_.size();
  // Once every walk has taken them in, the joined ones go.
  bool allSeen = true;
  for (const LiveCache& c : liveCaches_) allSeen = allSeen && c.joinedSeen == cache.joinedSeen;
  if (allSeen) {
    joinedBase_ += joined_.size();
    joined_.clear();
  }
}

// Calls f on each live component of a phase in order of creation. It walks the cached members
// while nothing changes; once a call moves liveEpoch_, it finishes on the full phase list, so that
// a component made live on the way still gets its turn if its place comes later.
template <typename F>
void World::ForEachLive(Component::Phase phase, F&& f) {
  const int which = PhaseList(phase);
  LiveCache& cache = liveCaches_[which];
  if (cache.epoch != liveEpoch_) RebuildLive(which, phase);
  std::vector<Component*>& list = phaseLists_[which];
  const size_t n = list.size();  // components made during the walk wait for the next one
  const std::uint64_t epoch = liveEpoch_;
  bool unused = false;
  size_t rest = n;
  const std::vector<Component*>& members = cache.members;
  for (size_t k = 0; k < members.size(); ++k) {
    Component* c = members[k];
    // Asked again at each turn, since an earlier call may have disabled or destroyed this one.
    if (LiveFor(*c, phase)) {
      f(*c);
      if (!c->UsesPhase(phase)) unused = true;
    }
    if (liveEpoch_ != epoch) {
      // Something may have become live: the rest of the walk reads the whole list.
      const std::uint64_t after = c->serial_;
      // Finds the first entry of the full list created after the current one. If members holds
      // serials 2, 5, 9 and the call on 5 enables 6, the walk goes on at 6; enabling 4 instead has
      // no effect until the next walk.
      rest = static_cast<size_t>(
          std::upper_bound(list.begin(), list.begin() + static_cast<long>(n), after,
                           [](std::uint64_t s, const Component* x) { return s < x->serial_; }) -
          list.begin());
      break;
    }
  }
  for (size_t i = rest; i < n; ++i) {
    Component* c = list[i];
    if (!c->UsesPhase(phase)) continue;
    if (LiveFor(*c, phase)) f(*c);
  }
  if (unused) cache.epoch = 0;  // the next walk drops them from its list
}

void World::RunFixedSteps() {
  const double step = time_.fixedDeltaTime_;
  // The small tolerance lets an accumulator that rounding left just short of a step still count.
  // With 0.05 s gathered and a step of 0.02, two steps run and 0.01 carries over to the next
  // frame; a short frame may run none.
  while (time_.accumulator_ + 1e-9 >= step) {
    time_.accumulator_ -= step;
    ++time_.fixedSteps_;
    // Multiplied out rather than summed, so rounding errors don't pile up over many steps.
    time_.fixedTime_ = static_cast<double>(time_.fixedSteps_) * step;
    // While this is set, Time::deltaTime() and Time::time() return the fixed values to game code.
    time_.inFixedStep_ = true;
    ForEachLive(Component::kFixedUpdate,
                [this](Component& c) { Guard(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
    ForEachSystem([&](WorldSystem& sys) { sys.PhysicsStep(static_cast<float>(step)); });
    // A second walk, so all systems have finished their physics step before any of them reports
    // events.
    ForEachSystem([&](WorldSystem& sys) { sys.PhysicsEvents(); });
    routines_.ResumeFixedStep();
    time_.inFixedStep_ = false;
  }
  // The tolerance can let the last step take slightly more than was there.
  if (time_.accumulator_ < 0.0) time_.accumulator_ = 0.0;
}

void World::RunStarts() {
  // None of the waiting ones can have become ready since the last full walk.
  if (startsSeenEpoch_ == readyEpoch_) return;
  // Recorded before the walk, so a change of readyEpoch_ made by a Start brings about another walk
  // at the next call.
  startsSeenEpoch_ = readyEpoch_;
  // Components added by a Start land past n and wait for the next call. Tick makes two, one before
  // the fixed steps and one before Update.
  const size_t n = unstarted_.size();
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    Component* c = unstarted_[i];
    if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
    // Set before Start runs, so a nested call can't start it twice, and before JoinLive, which
    // ignores components not yet started.
    c->started_ = true;
    ++liveEpoch_;
    JoinLive(*c);
    any = true;
    Guard(*c, "Start", [&] { c->Start(); });
  }
  // Removed after the walk, so the indexes hold during it. Those not awake or not active stay and
  // wait.
  if (any) std::erase_if(unstarted_, [](Component* c) { return c->started_; });
}

void World::RunUpdate() {
  ForEachLive(Component::kUpdate,
              [this](Component& c) { Guard(c, "Update", [&] { c.Update(); }); });
}

void World::RunAnimationPass() {
  ForEachSystem([&](WorldSystem& sys) { sys.AnimationPass(time_.deltaTime_); });
}

void World::RunLateUpdate() {
  ForEachLive(Component::kLateUpdate,
              [this](Component& c) { Guard(c, "LateUpdate", [&] { c.LateUpdate(); }); });
  ForEachSystem([&](WorldSystem& sys) { sys.AfterLateUpdate(); });
}

void World::EndOfFrame() {
  routines_.ResumeEndOfFrame();
  ForEachSystem([&](WorldSystem& sys) { sys.EndOfFrame(); });
  // The first sweep removes what the frame destroyed before new scenes come in. The second clears
  // up after the switch: the old scenes' objects and whatever an Awake or a listener destroyed.
  SweepDestroyed();
  scenes_->EndOfFrame();
  SweepDestroyed();
}

// ---- Objects ----------------------------------------------------------------------------

GameObject* World::CreateUnactivated(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* go = objects_.back().get();
  // The index lets DestroyNow find the owning pointer without a search; SweepDestroyed renumbers
  // it after compacting. Find skips the object until ActivateBuilt sets activated_.
  go->slot_ = objects_.size() - 1;
  go->scene_ = activeScene_;
  return go;
}

GameObject* World::CreateGameObject(std::string name) {
  GameObject* go = CreateUnactivated(std::move(name));
  ActivateBuilt({go});
  return go;
}

// Wakes finished object trees in separate passes: mark every object as activated, set the active
// flags, then Awake for all and OnEnable for all. An Awake can therefore find any object of these
// trees, and an OnEnable can count on the others' Awake having had its turn.
void World::ActivateBuilt(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots) {
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->activated_ = true;
      for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
  }
  // Roots in order; each root's subtree gets Awake for all, then OnEnable for all.
  std::vector<GameObject*> changing;
  for (GameObject* r : roots) {
    const Transform* p = r->transform().parent();
    bool parentActive = !p || p->gameObject().activeInHierarchy();
    if (!r->activeSelf_ || !parentActive) continue;
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      // An inactive object cuts off its whole subtree, which gets no Awake here.
      if (!g->activeSelf_) continue;
      changing.push_back(g);
      g->activeInHierarchy_ = true;
      NoteReady();
      // This takes in components that were started earlier; RunStarts joins the others when it
      // starts them.
      for (auto& c : g->components_) JoinLive(*c);
      auto& kids = g->transform().children();
      // Pushed in reverse so the first child is popped first: children A, B go on as B, A, and A's
      // subtree is visited before B.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
  }
  // Walks by index with the size read again, as an Awake may add components, and stops on an
  // object that an Awake made inactive.
  for (GameObject* g : changing)
    for (size_t i = 0; i < g->components_.size() && g->activeInHierarchy_; ++i)
      CallAwake(*g->components_[i]);
  for (GameObject* g : changing)
    for (size_t i = 0; i < g->components_.size() && g->activeInHierarchy_; ++i)
      if (g->components_[i]->enabled()) CallOnEnable(*g->components_[i]);
}

namespace {

// Which of the World's lists by type take components of a class: the same for every component
// of the class, so a scene build asks dynamic_cast once per class and list rather than once
// per component and list. The lists are only ever added to, so each class's entry catches up
// with the ones built since it was last asked.
class TypeListsByClass : public WorldSystem {
 public:
  explicit TypeListsByClass(World& world) : WorldSystem(world) {}
  struct Entry {
    std::size_t seen = 0;      // how many of the World's lists this class has been asked about
    std::vector<void*> lists;  // those that take it
  };
  std::unordered_map<std::type_index, Entry> byClass;
};

}  // namespace

void World::RegisterComponent(Component& c) {
  if (dynamic_cast<Transform*>(&c)) return;  // transforms take no part in the passes
  c.slot_ = components_.size();
  // Unlike slot_, which changes when the sweep compacts the list, the serial stays for life and
  // gives the order of calls.
  c.serial_ = nextSerial_++;
  components_.push_back(&c);
  // Enters all three phase lists; the ones whose phase it turns out not to use drop it later.
  for (auto& list : phaseLists_) list.push_back(&c);
  unstarted_.push_back(&c);
  NoteReady();
  // With no index built there is nothing to update, because BuildIndex scans components_ itself.
  if (builtIndexes_.empty()) return;
  TypeListsByClass::Entry& e = System<TypeListsByClass>().byClass[std::type_index(typeid(c))];
  if (e.seen > builtIndexes_.size()) e = {};
  for (; e.seen < builtIndexes_.size(); ++e.seen)
    if (builtIndexes_[e.seen]->cast(c)) e.lists.push_back(builtIndexes_[e.seen]);
  for (void* list : e.lists) {
    // The class decides which lists apply, but the typed pointer belongs to this one component, so
    // the cast is made again for it.
    auto* index = static_cast<TypeIndex*>(list);
    if (void* typed = index->cast(c)) index->members.push_back({&c, typed});
  }
}

// Leaves a null in the slot rather than erasing, so walks by index are not disturbed. The SIZE_MAX
// slot makes a second call find nothing to clear.
void World::ForgetComponent(Component& c) {
  if (c.slot_ < components_.size() && components_[c.slot_] == &c) components_[c.slot_] = nullptr;
  c.slot_ = SIZE_MAX;
  componentsRemoved_ = true;
}

void World::CallAwake(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  // Set before the call, so Awake runs at most once even if it leads back here.
  c.awoken_ = true;
  NoteReady();
  Guard(c, "Awake", [&] { c.Awake(); });
}

void World::CallOnEnable(Component& c) {
  // onEnableCalled_ pairs the two calls: no second OnEnable before an OnDisable, and no OnDisable
  // without an OnEnable. An OnEnable also needs Awake to have come first.
  if (c.onEnableCalled_ || c.destroyed_ || !c.awoken_) return;
  c.onEnableCalled_ = true;
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::CallOnDisable(Component& c) {
  if (!c.onEnableCalled_) return;
  c.onEnableCalled_ = false;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

GameObject* World::Instantiate(const Template& t, Vec3 position, Quat rotation,
                               Transform* parent) {
  return SceneBuilder::Instantiate(*this, t, position, rotation, parent);
}

GameObject* World::Instantiate(const Template& t) {
  return SceneBuilder::Instantiate(*this, t, std::nullopt, std::nullopt, nullptr);
}

// Flags the object, its components and its whole subtree, and removes nothing. Find skips flagged
// objects from here on.
void World::MarkDestroyed(GameObject& go) {
  go.destroyed_ = true;
  for (auto& c : go.components_) c->destroyed_ = true;
  go.ComponentsChanged();
  for (Transform* child : go.transform().children()) MarkDestroyed(child->gameObject());
  anyDestroyed_ = true;
}

void World::Destroy(Object* object, float delay) {
  if (!object || !object->IsAlive()) return;
  if (delay > 0.0f) {
    // Counted in scaled time: asked for at 10 with a delay of 2, it falls due in the first sweep
    // at 12 or later, and not while the time scale is 0. The Ref lets the entry lapse if the
    // object goes sooner.
    delayedDestroys_.push_back({Ref<Object>(object), time_.time_ + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    MarkDestroyed(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      log_.Error("a Transform can't be destroyed; destroy its GameObject");
      return;
    }
    c->destroyed_ = true;
    c->gameObject_->ComponentsChanged();
    anyDestroyed_ = true;
  }
}

// Runs the callbacks and unlinks the object before returning, but the memory still stays in a
// graveyard until the next sweep ends. A Transform is ignored without a log line, unlike in
// Destroy.
void World::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    MarkDestroyed(*go);
    DestroyNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) return;
    c->destroyed_ = true;
    c->gameObject_->ComponentsChanged();
    DestroyComponentNow(*c);
  }
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* root = object->transform().root();
  // Moving the root is enough, because SceneManager::SwitchTo looks only at root objects when it
  // chooses what to destroy.
  root->gameObject().scene_ = persistentScene_;
}

// The order matters: OnDisable and OnDestroy run while the component is still attached, the
// systems are told next, and only then is it unlinked and marked dead. One that never had Awake
// gets no OnDestroy.
void World::DestroyComponentNow(Component& c) {
  if (!c.IsAlive()) return;
  CallOnDisable(c);
  routines_.StopAll(&c);
  if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  if (!c.IsAlive()) return;  // its OnDestroy took it already
  ForEachSystem([&](WorldSystem& sys) { sys.OnComponentDestroyed(c); });
  ForgetComponent(c);
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    // Dead now; the memory goes when this frame's sweep ends.
    owned->MarkDead();
    graveyardComponents_.push_back(std::move(owned));
    c.gameObject_->ComponentsChanged();
  }
}

void World::DestroyNow(GameObject& go) {
  if (!go.IsAlive()) return;
  // Children first, so a parent's OnDestroy sees its children already gone.
  auto destroyChildren = [&] {
    // Ends because each DestroyNow detaches the child from its parent. Taking the last one keeps
    // that cheap, since RemoveChild searches from the back.
    while (!go.transform().children().empty())
      DestroyNow(go.transform().children().back()->gameObject());
  };
  destroyChildren();
  if (go.activeInHierarchy_) go.SetActiveInHierarchy(false);
  // OnDestroy may add, destroy or create: walk references taken first.
  std::vector<Ref<Component>> snapshot;
  snapshot.reserve(go.components_.size());
  for (auto& c : go.components_) snapshot.emplace_back(c.get());
  for (auto& ref : snapshot) {
    Component* c = ref.Get();
    if (!c) continue;
    routines_.StopAll(c);
    if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  // An OnDestroy above may have destroyed this very object, and then the rest is done already.
  if (!go.IsAlive()) return;
  destroyChildren();  // children made by an OnDestroy go too
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (!c->IsAlive()) continue;
    c->destroyed_ = true;
    ForEachSystem([&](WorldSystem& sys) { sys.OnComponentDestroyed(*c); });
    ForgetComponent(*c);
    c->MarkDead();
  }
  go.ComponentsChanged();
  go.transform().SetParentQuiet(nullptr);
  go.MarkDead();
  if (go.slot_ < objects_.size() && objects_[go.slot_].get() == &go) {
    // Moving the owner out leaves a null slot, so a sweep walking objects_ by index keeps its
    // place.
    graveyardObjects_.push_back(std::move(objects_[go.slot_]));
    objectsDirty_ = true;
  }
}

void World::SweepDestroyed() {
  for (auto& d : delayedDestroys_) {
    if (d.target && time_.time_ >= d.at) {
      // This only marks the target; the rounds below remove it in this same sweep.
      Destroy(d.target.Get());
      d.target.Reset();
    }
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
  // OnDestroy may destroy more; go round until nothing is marked.
  for (int round = 0; anyDestroyed_ && round < 16; ++round) {
    anyDestroyed_ = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* go = objects_[i].get();
      if (!go || !go->destroyed_) continue;
      const Transform* p = go->transform().parent();
      if (p && p->gameObject().destroyed_) continue;  // goes with its parent
      DestroyNow(*go);
    }
    // Objects went first, so what is left here are components destroyed on their own.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c && c->destroyed_) DestroyComponentNow(*c);
    }
  }
  // One compaction per sweep keeps each destroy O(1); slots are renumbered after it.
  if (objectsDirty_) {
    std::erase_if(objects_, [](const auto& p) { return !p; });
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    objectsDirty_ = false;
  }
  if (componentsRemoved_) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    for (TypeIndex* index : builtIndexes_)
      std::erase_if(index->members, [](const TypeMember& m) { return !m.component->IsAlive(); });
    auto dead = [](Component* c) { return !c->IsAlive(); };
    for (int i = 0; i < 3; ++i) {
      // Ones that showed they have no such step go too.
      const auto phase = static_cast<Component::Phase>(i == 0   ? Component::kUpdate
                                                       : i == 1 ? Component::kFixedUpdate
                                                                : Component::kLateUpdate);
      std::erase_if(phaseLists_[i], [&](Component* c) { return dead(c) || !c->UsesPhase(phase); });
      std::erase_if(liveCaches_[i].members, dead);
    }
    // Set to null and not erased, because each cache's joinedSeen counts positions in this log.
    for (Component*& c : joined_)
      if (c && dead(c)) c = nullptr;
    // The member positions kept in each index's active list have shifted, so what was recorded
    // under the old epoch must no longer match.
    ++liveEpoch_;
    std::erase_if(unstarted_, dead);
    componentsRemoved_ = false;
  }
  // Last of all, when the lists above no longer hold pointers to the dead.
  graveyardObjects_.clear();
  graveyardComponents_.clear();
}

// ---- Finding ----------------------------------------------------------------------------

namespace detail {
std::size_t NextTypeSlot() {
  // One counter for the whole process, shared by all Worlds, so a World's tables by slot can have
  // gaps for types it was never asked about.
  static std::size_t next = 0;
  return next++;
}
}  // namespace detail

// Scans the components once; RegisterComponent adds later ones as they come. Transforms are not
// registered, so they never appear in an index.
const World::TypeIndex& World::BuildIndex(std::size_t slot, void* (*cast)(Component&)) const {
  if (slot >= typeIndexes_.size()) typeIndexes_.resize(slot + 1);
  auto index = std::make_unique<TypeIndex>();
  index->cast = cast;
  for (Component* c : components_)
    if (c && c->IsAlive())
      if (void* typed = cast(*c)) index->members.push_back({c, typed});
  typeIndexes_[slot] = std::move(index);
  // Append only: TypeListsByClass remembers how far into this list each class has been checked.
  // The pointer stays good when typeIndexes_ is resized, since each index is allocated on its own.
  builtIndexes_.push_back(typeIndexes_[slot].get());
  return *typeIndexes_[slot];
}

void World::RebuildActive(const TypeIndex& index) const {
  index.active.clear();
  // Stores positions in members rather than pointers, so the result holds only until members is
  // compacted.
  for (size_t i = 0; i < index.members.size(); ++i)
    if (Findable(*index.members[i].component, false))
      index.active.push_back(static_cast<std::uint32_t>(i));
  index.activeEpoch = liveEpoch_;
}

void World::RememberSystem(std::size_t slot, WorldSystem* system) const {
  if (slot >= systemsBySlot_.size()) systemsBySlot_.resize(slot + 1, nullptr);
  systemsBySlot_[slot] = system;
}

World::ServiceSlot& World::ServiceAt(std::size_t slot) const {
  if (slot >= services_.size()) services_.resize(slot + 1);
  return services_[slot];
}

namespace {
bool MatchesPath(const GameObject& go, std::string_view path) {
  // Without a slash the name alone decides, at any depth. With one, the full path must match after
  // a leading slash is dropped: "/Menu/Play" is compared as "Menu/Play", and "/Menu" as the path
  // "Menu", not as a name.
  if (path.find('/') == std::string_view::npos) return go.name() == path;
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return go.Path() == path;
}
}  // namespace

// A linear search in order of creation, so the oldest match wins when names repeat.
GameObject* World::Find(std::string_view nameOrPath) const {
  for (const auto& go : objects_)
    if (go && go->activated_ && !go->destroyed_ && go->activeInHierarchy_ && MatchesPath(*go, nameOrPath))
      return go.get();
  return nullptr;
}

GameObject* World::FindIncludingInactive(std::string_view nameOrPath) const {
  for (const auto& go : objects_)
    if (go && go->activated_ && !go->destroyed_ && MatchesPath(*go, nameOrPath)) return go.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& go : objects_)
    if (go && go->activated_ && !go->destroyed_ && go->activeInHierarchy_ && go->tag_ == tag)
      return go.get();
  return nullptr;
}

// The results are in order of creation, and empty when nothing matches. They are plain pointers,
// good only until a sweep frees the objects.
std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (go && go->activated_ && !go->destroyed_ && go->activeInHierarchy_ && go->tag_ == tag)
      out.push_back(go.get());
  return out;
}

}  // namespace engine
