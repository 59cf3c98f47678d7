// An hour (by default) of seeded play at headless speed: random input mixed with scripted
// segments (walks to usable objects, fights, the answer to a window, the respawn after any
// death), with area loads, game phase changes, deaths and walkers round the player brought
// about on a schedule. Every simulated minute it checks that no transform
// holds a NaN, that live objects and memory stay within bounds across area loads, and that a
// save is made and reads back whole in a fresh World; at the end, that its fights killed.
// Prints its figures (the kills among them); exits non-zero when a check failed.
//
//   build/default/soak [--minutes N] [--seed N] [--assets DIR] [--data-dir DIR]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/RunSummary.h"
#include "engine/data/FileIO.h"
#include "engine/data/SaveFile.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldScriptHost.h"
#include "game/combat/GunManager.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/core/ScriptProbes.h"
#include "game/core/Settings.h"
#include "game/core/TimeStamp.h"
#include "game/enemies/EnemyArea.h"
#include "game/enemies/EnemySpawnManager.h"
#include "game/enemies/ZombieAI.h"
#include "game/items/GameItem.h"
#include "game/items/ItemManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveObject.h"

namespace {

namespace fs = std::filesystem;
using vorlane::Manager;
using vorlane::PlayerManager;

constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr int kFramesPerMinute = 30 * 60;
// Warm-up minutes before the memory and object baselines are taken.
constexpr int kBaselineMinute = 3;
constexpr double kMaxMemoryGrowth = 1.5;
constexpr double kMaxObjectGrowth = 2.0;
// This many fights and not one kill fails the run.
constexpr int kFightsThatMustKill = 5;
// A later visit to an area may keep what the fights there left (bodies, pickups), not more.
constexpr double kMaxAreaObjectGrowth = 1.25;

struct Options {
  int minutes = 60;
  unsigned seed = 1;
  fs::path assets;
  fs::path dataDir;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
#ifdef VORLANE_ASSETS
  o.assets = VORLANE_ASSETS;
#else
  o.assets = "assets";
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (a == "--minutes" && (v = value())) {
      o.minutes = std::atoi(v->c_str());
      if (o.minutes < 1 || o.minutes > 24 * 60) return std::nullopt;
    } else if (a == "--seed" && (v = value())) {
      o.seed = static_cast<unsigned>(std::strtoul(v->c_str(), nullptr, 10));
    } else if (a == "--assets" && (v = value())) {
      o.assets = *v;
    } else if (a == "--data-dir" && (v = value())) {
      o.dataDir = *v;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool Finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The world's input: a scripted segment while one plays, else the director's random input.
class SoakInput final : public engine::InputSource {
 public:
  explicit SoakInput(engine::World& world) : world_(world) {}
  ~SoakInput() override { EndSegment(); }

  void Sample(float time, int frame, engine::InputState& out) override {
    time_ = time;
    // A segment plays on a few frames past its last event, so that its last tap is let go
    // over the widget it pressed (a press that just vanishes is no click).
    if (segment_ && segment_->finished() && afterFinish_ < kFinishFrames) ++afterFinish_;
    if (SegmentRunning()) {
      segment_->Sample(time - segmentStart_, frame, out);
      return;
    }
    // Taps last one frame.
    out = random;
    for (const std::string& b : tapped_) random.touchButtons[b] = false;
    tapped_.clear();
    random.mouseButtons[0] = false;
  }

  // Plays a script (its times count from now); false when it does not parse.
  bool StartSegment(const std::string& text) {
    EndSegment();
    auto script = std::make_unique<engine::ScriptedInputSource>();
    if (!script->Parse(text, "soak segment")) return false;
    segment_ = std::move(script);
    afterFinish_ = 0;
    host_ = std::make_unique<engine::WorldScriptHost>(world_, *segment_);
    vorlane::AddGameProbes(*host_);
    // The soak's fights take on only what their shots reach: an enemy behind a wall (the
    // sewers' darkness wall) would take a whole fight's shots into the wall.
    host_->aimer = [world = &world_, since = -1.0f]() mutable {
      return vorlane::FightAim(*world, since, true);
    };
    segmentStart_ = time_;
    return true;
  }
  // The segment that played to its end or failed; its host goes first.
  bool SegmentRunning() const {
    return segment_ && (!segment_->finished() || afterFinish_ < kFinishFrames);
  }
  bool SegmentFailed() const { return segment_ && segment_->failed(); }
  void EndSegment() {
    host_.reset();
    segment_.reset();
  }
  void Tap(const std::string& touchButton) {
    random.touchButtons[touchButton] = true;
    tapped_.push_back(touchButton);
  }

  engine::InputState random;

 private:
  engine::World& world_;
  std::unique_ptr<engine::ScriptedInputSource> segment_;
  std::unique_ptr<engine::WorldScriptHost> host_;
  std::vector<std::string> tapped_;
  static constexpr int kFinishFrames = 3;
  int afterFinish_ = 0;
  float time_ = 0.0f;
  float segmentStart_ = 0.0f;
};

struct Figures {
  int areaLoads = 0;
  int phaseChanges = 0;
  int deaths = 0;
  int scheduledDeaths = 0;
  int respawns = 0;
  int newGames = 0;
  int saves = 0;
  int segments = 0;
  int segmentsFailed = 0;
  int fights = 0;
  int enemiesSpawned = 0;
  int warnings = 0;
  int errors = 0;
  long memoryBaseline = -1, memoryMax = 0, memoryMin = -1;
  size_t objectsBaseline = 0, objectsMax = 0, objectsMin = 0;
  // Live objects and memory at the first minute spent in each area, against which later
  // visits are held: a leak across area loads shows as a visit that keeps more.
  struct AreaMark {
    std::string area;
    size_t objects = 0;
    long memory = 0;
  };
  std::vector<AreaMark> areaMarks;
  size_t worstAreaObjects = 0;
  std::string worstArea;
  // A digest of the run's state minute by minute: two runs with one seed print the same.
  std::uint64_t digest = 1469598103934665603ull;
  std::vector<std::string> failures;
};

void Digest(Figures& f, std::string_view text) {
  for (unsigned char c : text) {
    f.digest ^= c;
    f.digest *= 1099511628211ull;
  }
}

bool InPlay() {
  vorlane::PlayerMotion* m = PlayerManager::motion();
  vorlane::UIManager* u = Manager::ui();
  return Manager::state() == vorlane::GameState::Play && !Manager::loading() && m &&
         m->allowInput && u && u->gameplayEnabled;
}

// A usable object near the player with no wall between (a walk is a straight push of the
// stick), by name.
std::optional<std::string> NearbyUsable(engine::World& world, std::mt19937& rng) {
  engine::Transform* player = PlayerManager::playerTransform();
  if (!player) return std::nullopt;
  const std::uint32_t walls = engine::LayerMask::GetMask("Default", "Walls");
  const engine::Vec3 up(0.0f, 1.0f, 0.0f);
  std::vector<std::string> near;
  for (vorlane::InteractiveObject* o : world.FindObjectsOfType<vorlane::InteractiveObject>()) {
    const engine::Vec3 d = o->transform().position() - player->position();
    if (d.x * d.x + d.z * d.z >= 25.0f * 25.0f) continue;
    if (engine::Physics::Linecast(player->position() + up, o->transform().position() + up, walls,
                                  engine::QueryTriggerInteraction::Ignore))
      continue;
    near.push_back(o->gameObject().name());
  }
  if (near.empty()) return std::nullopt;
  return near[std::uniform_int_distribution<size_t>(0, near.size() - 1)(rng)];
}

// The buttons that move a window on or close it, in the order they are tried.
std::optional<std::string> WindowButton(engine::World& world) {
  static const char* const kButtons[] = {
      "Manager/UI/MessageWindow/Panel/NoteClose", "Manager/UI/MessageWindow/Panel/OkButton",
      "Manager/UI/MessageWindow/Panel/ActionButton", "Manager/UI/MessageWindow/Panel/Keypad/Close",
      "Manager/UI/MessageWindow/Panel/Piano/Close", "Manager/UI/MessageWindow/Panel/OptionCloseButton",
      "Manager/UI/MessageWindow/Panel/CancelButton", "Manager/UI/LootWindow/Row1",
      "Manager/UI/LootWindow/CloseButton", "Manager/UI/ConfirmWindow/YesButton",
      "Manager/UI/ConfirmWindow/NoButton", "Manager/UI/VendorWindow/Root/CloseButton",
      "Manager/UI/PauseMenu/ResumeButton"};
  for (const char* path : kButtons)
    if (world.Find(path)) return std::string(path);
  return std::nullopt;
}

constexpr int POLICE_PISTOL = 10;
// A fight with an enemy farther than this walks up to it first.
constexpr float kCloseIn = 3.0f;

// A player without a gun (a new game's) gets a pistol and bullets, so that fights are fought
// with shots too. It goes in the inventory's gun slot, so the saves keep it and every later
// area load hands it back.
void Arm() {
  vorlane::PlayerData* pd = PlayerManager::playerData();
  vorlane::ItemManager* items = vorlane::ItemManager::instance();
  if (!pd || !items || items->currentGun()) return;
  pd->AddBullets(90, vorlane::GunType::Pistol);
  items->EquipWeapon(vorlane::GameItem::Create(POLICE_PISTOL), false);
}

// A fight brought to the player: a few walkers of an enemy area of the soak's own (an object of
// the current area, so it goes with the next load), round the player and coming for it.
int SpawnFight(engine::World& world, int index, std::mt19937& rng) {
  engine::Transform* player = PlayerManager::playerTransform();
  vorlane::EnemySpawnManager* mgr = Manager::enemyList();
  if (!player || !mgr) return 0;
  const std::string id = fmt::format("SoakFight{}", index);
  auto* area = world.CreateGameObject(id)->AddComponent<vorlane::EnemyArea>();
  area->areaId = id;
  const int n = std::uniform_int_distribution<int>(2, 4)(rng);
  const float turn = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(rng);
  // Places in sight of the player with floor under them, so that the walkers come and can be
  // shot (not behind a wall of the room the player stands in).
  const std::uint32_t walls = engine::LayerMask::GetMask("Default", "Walls");
  const engine::Vec3 up(0.0f, 1.2f, 0.0f);
  constexpr int kTries = 16;
  for (int i = 0; i < kTries && static_cast<int>(area->spawnEntries.size()) < n; ++i) {
    const float a = turn + 6.2831853f * static_cast<float>(i) / kTries;
    const float r = std::uniform_real_distribution<float>(4.0f, 7.0f)(rng);
    const engine::Vec3 at = player->position() + engine::Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
    if (engine::Physics::Linecast(player->position() + up, at + up, walls)) continue;
    if (!engine::Physics::Raycast(at + up, engine::Vec3(0.0f, -1.0f, 0.0f), 2.5f)) continue;
    vorlane::SpawnEntry e;
    e.id = std::to_string(area->spawnEntries.size() + 1);
    e.spawnTemplate = "Walker";
    e.initialState = vorlane::SpawnEntry::SpawnState::Attacking;
    e.transform.position = at;
    area->spawnEntries.push_back(e);
  }
  area->Init(area->UnrestoredState());
  int spawned = 0;
  for (vorlane::SpawnEntry& e : area->spawnEntries)
    if (mgr->SpawnEnemy(e, e.transform, true)) ++spawned;
  return spawned;
}

// The minute's checks: transforms, objects, memory, and a save read back in a fresh World.
void CheckMinute(engine::World& world, const Options& options, int minute, Figures& f) {
  size_t objects = 0;
  size_t bad = 0;
  std::string firstBad;
  for (const auto& go : world.objects()) {
    if (!go) continue;
    ++objects;
    const engine::Transform& t = go->transform();
    const engine::Quat r = t.rotation();
    if (!Finite(t.position()) || !std::isfinite(r.x) || !std::isfinite(r.y) ||
        !std::isfinite(r.z) || !std::isfinite(r.w)) {
      if (bad++ == 0) firstBad = go->name();
    }
  }
  if (bad) f.failures.push_back(fmt::format("minute {}: {} transforms hold NaN (first: {})",
                                            minute, bad, firstBad));
  const long memory = ResidentKiB();
  f.memoryMax = std::max(f.memoryMax, memory);
  f.objectsMax = std::max(f.objectsMax, objects);
  // The least from the warm-up on: the first minutes only build the world up.
  if (minute >= kBaselineMinute) {
    f.memoryMin = f.memoryMin < 0 ? memory : std::min(f.memoryMin, memory);
    f.objectsMin = f.objectsMin == 0 ? objects : std::min(f.objectsMin, objects);
  }
  if (minute == kBaselineMinute) {
    f.memoryBaseline = memory;
    f.objectsBaseline = objects;
  } else if (minute > kBaselineMinute) {
    if (memory > f.memoryBaseline * kMaxMemoryGrowth)
      f.failures.push_back(fmt::format("minute {}: memory {} KiB grew past {}x the {} KiB of minute {}",
                                       minute, memory, kMaxMemoryGrowth, f.memoryBaseline,
                                       kBaselineMinute));
    if (static_cast<double>(objects) > static_cast<double>(f.objectsBaseline) * kMaxObjectGrowth)
      f.failures.push_back(fmt::format("minute {}: {} live objects, past {}x the {} of minute {}",
                                       minute, objects, kMaxObjectGrowth, f.objectsBaseline,
                                       kBaselineMinute));
  }

  const std::string here = Manager::areaName();
  vorlane::PlayerData* live = PlayerManager::playerData();
  Digest(f, fmt::format("{}|{}|{}|{}|{}", minute, here, objects, live ? live->gamePhase : -1,
                        live ? live->credits : -1));
  if (engine::Transform* p = PlayerManager::playerTransform())
    Digest(f, fmt::format("{:.3f},{:.3f},{:.3f}", p->position().x, p->position().y,
                          p->position().z));
  if (minute >= kBaselineMinute && InPlay() && !here.empty()) {
    auto mark = std::find_if(f.areaMarks.begin(), f.areaMarks.end(),
                             [&](const Figures::AreaMark& m) { return m.area == here; });
    if (mark == f.areaMarks.end()) {
      f.areaMarks.push_back({here, objects, memory});
    } else {
      const size_t growth = objects > mark->objects ? objects - mark->objects : 0;
      if (growth > f.worstAreaObjects) {
        f.worstAreaObjects = growth;
        f.worstArea = here;
      }
      if (static_cast<double>(objects) > static_cast<double>(mark->objects) * kMaxAreaObjectGrowth)
        f.failures.push_back(fmt::format("minute {}: {} holds {} live objects, past {}x the {} of "
                                         "its first visit", minute, here, objects,
                                         kMaxAreaObjectGrowth, mark->objects));
    }
  }
  if (!InPlay() || !live) return;
  if (!Manager::AutoSave(false)) {
    f.failures.push_back(fmt::format("minute {}: the auto-save failed", minute));
    return;
  }
  ++f.saves;
  const int credits = live->credits;
  const int phase = live->gamePhase;
  const std::string area = Manager::areaName();
  {
    engine::WorldOptions fo;
    fo.seed = options.seed;
    fo.assetsDir = options.assets;
    fo.dataDir = options.dataDir;
    fo.configureLog = [](engine::Log& log) { log.SetConsole(false); };
    engine::World fresh(std::move(fo));
    std::optional<engine::SaveFile> pd =
        engine::SaveFile::Load(fresh.paths(), vorlane::Settings::playerDataAutoSaveFile);
    std::optional<engine::SaveFile> areaFile =
        engine::SaveFile::Load(fresh.paths(), "Auto/" + area + "Save.txt");
    if (!pd || !vorlane::PlayerData::CanLoad(*pd))
      f.failures.push_back(fmt::format("minute {}: the saved player file does not read back", minute));
    else if (pd->Get<int>("cr").value != credits || pd->Get<int>("gp").value != phase)
      f.failures.push_back(fmt::format("minute {}: the saved player file has other credits or phase",
                                       minute));
    if (!areaFile)
      f.failures.push_back(fmt::format("minute {}: the saved file of {} does not read back", minute,
                                       area));
  }
  world.MakeCurrent();
}

int Run(const Options& options) {
  std::error_code ec;
  const bool ownDir = options.dataDir.empty();
  Options o = options;
  if (ownDir) {
    o.dataDir = fs::temp_directory_path() / fmt::format("vorlane-soak-{}", ::getpid());
    fs::remove_all(o.dataDir, ec);
  }
  std::string why;
  if (!engine::EnsureWritableFolder(o.dataDir, why)) {
    std::fprintf(stderr, "soak: the data folder '%s' can't be used: %s\n", o.dataDir.c_str(),
                 why.c_str());
    return 1;
  }

  Figures f;
  auto logFile = std::make_shared<std::ofstream>(o.dataDir / "soak.log", std::ios::trunc);
  engine::WorldOptions wo;
  auto clock = std::make_unique<engine::ManualClock>();
  engine::ManualClock* manual = clock.get();
  wo.clock = std::move(clock);
  wo.seed = o.seed;
  wo.assetsDir = o.assets;
  wo.dataDir = o.dataDir;
  wo.configureLog = [&f, logFile](engine::Log& log) {
    log.SetLevel(engine::LogLevel::Info);
    log.SetConsole(false);
    log.AddSink([&f, logFile](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Warning) ++f.warnings;
      if (level == engine::LogLevel::Error) ++f.errors;
      if (text == "RESPAWN") ++f.respawns;
      if (*logFile) *logFile << text << '\n';
    });
  };
  engine::World world(std::move(wo));
  world.time().targetFrameRate = 30;
  // Saves are stamped by the run's own clock: on the device's, saves made minutes apart in
  // play fall in one second, and which slot a death reloads would depend on the moment.
  struct ClockGuard {
    ~ClockGuard() { vorlane::TimeStamp::SetClock({}); }
  } clockGuard;
  vorlane::TimeStamp::SetClock([start = vorlane::TimeStamp::Now(), &world] {
    return start + std::chrono::seconds{
                       static_cast<long long>(world.time().realtimeSinceStartupAsDouble())};
  });
  auto source = std::make_unique<SoakInput>(world);
  SoakInput* input = source.get();
  world.input().SetSource(std::move(source));
  vorlane::RunSummary summary(world, o.dataDir);
  world.scenes().AddSceneLoaded([&f](engine::Scene&) { ++f.areaLoads; });
  if (!world.scenes().LoadScene("Main")) {
    std::fprintf(stderr, "soak: the root scene could not be loaded\n");
    return 1;
  }

  std::mt19937 rng(o.seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  const char* areas[] = {"Area1", "Sewers"};
  int stickFrames = 0;
  // The schedule, in simulated seconds: an area load every 5 minutes, a death every 7 and a
  // game phase change every 11, each as soon as the player is free for it.
  long long nextAreaLoad = 150, nextDeath = 400, nextPhase = 600, nextFight = 100;
  bool wasDead = false, respawning = false;
  int fightIndex = 0;
  int areaTurn = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  const long long frames = static_cast<long long>(o.minutes) * kFramesPerMinute;
  for (long long frame = 0; frame < frames; ++frame) {
    manual->Advance(kFrameSeconds);
    world.Tick();
    summary.AfterFrame();
    if (stickFrames > 0 && --stickFrames == 0) input->random.sticks["moveStick"] = {};

    const bool second = frame % 30 == 29;
    const int minute = static_cast<int>((frame + 1) / kFramesPerMinute);
    if ((frame + 1) % kFramesPerMinute == 0) CheckMinute(world, o, minute, f);
    if (!second) continue;
    const long long secondIndex = (frame + 1) / 30;

    // A death, scheduled or in a fight, ends what was playing; the respawn button is pressed
    // once it shows.
    vorlane::Health* health = PlayerManager::playerHealth();
    const bool dead = health && health->dead();
    if (dead && !wasDead) {
      ++f.deaths;
      if (input->SegmentRunning()) input->EndSegment();
      respawning = false;
    }
    wasDead = dead;
    // Once the button shows: after its tap the body stays dead through the respawn's load.
    if (dead && !respawning && !input->SegmentRunning() &&
        world.Find("Manager/UI/DeathWindow/RespawnButton")) {
      if (input->StartSegment(R"({"events": [
            {"time": 0, "do": "tap", "widget": "RespawnButton", "timeout": 15}]})")) {
        ++f.segments;
        respawning = true;
      }
      continue;
    }
    if (input->SegmentRunning()) continue;
    if (input->SegmentFailed()) ++f.segmentsFailed;
    input->EndSegment();
    respawning = false;
    if (dead) continue;  // the respawn's tap went wrong: once more on the next second

    // Back at the title hub (a new run, or the end of the game): a new game.
    if (Manager::state() == vorlane::GameState::MainMenu && !Manager::loading()) {
      if (Manager* m = Manager::instance()) m->skipIntro = true;
      Manager::OnNewGame(true);
      ++f.newGames;
      continue;
    }
    if (!InPlay()) {
      // A window is up (a story line, a note, loot, the vendor, the pause menu): answer it
      // with the first of its buttons that shows.
      if (std::optional<std::string> button = WindowButton(world); button && chance(0.5)) {
        if (input->StartSegment(fmt::format(
                R"({{"events": [{{"time": 0, "do": "tap", "widget": "{}", "timeout": 1}}]}})",
                *button)))
          ++f.segments;
      }
      continue;
    }
    if (secondIndex >= nextAreaLoad) {
      nextAreaLoad = secondIndex + 300;
      // Alternately the sewers and the town, at one of their first spawn points.
      Manager::GoToArea(areas[++areaTurn % 2], std::uniform_int_distribution<int>(0, 1)(rng));
      continue;
    }
    vorlane::PlayerData* pd = PlayerManager::playerData();
    Arm();
    if (secondIndex >= nextFight) {
      nextFight = secondIndex + 170;
      if (pd) pd->AddBullets(30, vorlane::GunType::Pistol);  // a clip or two for each fight
      const int spawned = SpawnFight(world, ++fightIndex, rng);
      f.enemiesSpawned += spawned;
      if (spawned > 0 &&
          input->StartSegment(R"({"events": [{"time": 1, "do": "fight", "timeout": 40}]})")) {
        ++f.segments;
        ++f.fights;
      }
      continue;
    }
    if (secondIndex >= nextPhase) {
      nextPhase = secondIndex + 660;
      if (pd && pd->gamePhase < 5) {
        Manager::ChangeGamePhase(pd->gamePhase + 1);
        ++f.phaseChanges;
      }
      continue;
    }
    if (secondIndex >= nextDeath) {
      nextDeath = secondIndex + 420;
      if (health) {
        health->invincible = false;
        health->ApplyDamage(100000, false, false);
        ++f.scheduledDeaths;
      }
      continue;
    }
    // Play: fight what comes, walk to things and use them, or wander.
    vorlane::ITargetable* foe = vorlane::FightTarget(world, true);
    engine::Transform* me = PlayerManager::playerTransform();
    if (foe && me && chance(0.7)) {
      // One that does not come (an idle body, a pathing one) is walked up to first: the lock
      // and the unlocked shots both want it close.
      const engine::Vec3 at = foe->transform().position();
      const engine::Vec3 d = at - me->position();
      const std::string fight = R"({"after": 0, "do": "fight", "timeout": 20})";
      const std::string text =
          d.x * d.x + d.z * d.z > kCloseIn * kCloseIn
              ? fmt::format(R"({{"events": [{{"time": 0, "do": "walk", "point": [{:.2f}, {:.2f}, {:.2f}], "within": {}, "timeout": 8}}, {}]}})",
                            at.x, at.y, at.z, kCloseIn - 0.5f, fight)
              : fmt::format(R"({{"events": [{}]}})", fight);
      if (input->StartSegment(text)) {
        ++f.segments;
        ++f.fights;
      }
    } else if (chance(0.25)) {
      if (std::optional<std::string> target = NearbyUsable(world, rng)) {
        const std::string text = fmt::format(
            R"({{"events": [{{"time": 0, "do": "walk", "to": "{}", "within": 1.5, "timeout": 12}},
                             {{"after": 0.3, "do": "tap", "touchButton": "Use"}}]}})",
            *target);
        if (input->StartSegment(text)) ++f.segments;
      }
    } else if (chance(0.5)) {
      const float angle = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(rng);
      input->random.sticks["moveStick"] = {{std::cos(angle), std::sin(angle)}, 1.0f, true};
      stickFrames = std::uniform_int_distribution<int>(15, 90)(rng);
    } else if (chance(0.2)) {
      input->Tap("Use");
    } else if (chance(0.1)) {
      input->random.buttons.insert("Melee");
    } else {
      input->random.buttons.erase("Melee");
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  input->EndSegment();
  // Fights that never kill are shots that don't hurt (or never strike).
  if (f.fights >= kFightsThatMustKill && summary.enemiesKilled() == 0)
    f.failures.push_back(fmt::format("{} fights killed no enemy", f.fights));

  std::printf("soak: %d simulated minutes (%lld frames) in %.1f s, seed %u\n", o.minutes, frames,
              wall, o.seed);
  std::printf("  areas loaded %d, phase changes %d, deaths %d (%d brought about, the others in "
              "fights), respawns %d, new games %d, saves %d\n",
              f.areaLoads, f.phaseChanges, f.deaths, f.scheduledDeaths, f.respawns, f.newGames,
              f.saves);
  std::printf("  segments %d (%d fights, %d ended early), enemies brought %d, killed %d\n",
              f.segments, f.fights, f.segmentsFailed, f.enemiesSpawned, summary.enemiesKilled());
  std::printf("  live objects %zu at minute %d, %zu to %zu from then on; memory %ld KiB at minute %d, "
              "%ld to %ld KiB from then on\n",
              f.objectsBaseline, kBaselineMinute, f.objectsMin, f.objectsMax, f.memoryBaseline,
              kBaselineMinute, f.memoryMin, f.memoryMax);
  for (const Figures::AreaMark& m : f.areaMarks)
    std::printf("  %s: %zu live objects and %ld KiB at its first visit\n", m.area.c_str(),
                m.objects, m.memory);
  if (!f.worstArea.empty())
    std::printf("  most kept on a later visit: %zu more live objects in %s\n", f.worstAreaObjects,
                f.worstArea.c_str());
  std::printf("  log: %d warnings, %d errors (%s)\n", f.warnings, f.errors,
              (o.dataDir / "soak.log").c_str());
  std::printf("  digest %016llx\n", static_cast<unsigned long long>(f.digest));
  for (const std::string& failure : f.failures) std::printf("  FAILED %s\n", failure.c_str());
  std::printf("soak: %s\n", f.failures.empty() ? "passed" : "failed");
  return f.failures.empty() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: soak [--minutes N (1..1440, default 60)] [--seed N] [--assets DIR] "
                 "[--data-dir DIR]\n");
    return 1;
  }
  return Run(*options);
}
