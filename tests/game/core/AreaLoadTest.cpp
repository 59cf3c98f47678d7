/*
 * Loads a generated area and checks what the load restores, in which order, and what happens when
 * files are missing, broken or saved over midway. MakeArea writes the scene and its state files
 * into a copy of the sample assets, restarts the world on that copy and registers the area; Load
 * or LoadArea then runs it frame by frame. Objects and enemy areas are restored side by side, one
 * of each per frame, and the load completes once both are through. Much of the checking reads the
 * captured log, so the exact log texts matter here.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/addons/FogOfWar.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SaveFile.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ManagerState.h"
#include "game/core/Settings.h"
#include "game/enemies/EnemyArea.h"
#include "game/world/IDContainer.h"
#include "tests/game/core/ManagerFixture.h"

namespace vorlane {

// A saved object that notes when the area load tells it it's complete.
class TimelineObject : public InteractiveBase {
  VORLANE_COMPONENT(TimelineObject)

 public:
  // The line carries the object's id, so tests can count the calls and compare their order in the
  // log.
  void OnAreaLoadedComplete() override { engine::Log::Current().Infof("complete {}", id); }
};
// The generated scene names this type as text, and the registration lets the scene loader create
// it by that name.
VORLANE_REGISTER_COMPONENT(TimelineObject)

namespace {

using nlohmann::json;

// The sample's assets plus one generated area, "Timeline", with `objects` saved objects (the
// shipped file knows all but those listed in `unknown`) and `enemies` enemy areas.
class AreaLoadTest : public testing::ManagerFixture {
 protected:
  // Also called by tests at the end of each case, so it may run twice on the same directory. The
  // error code keeps a failed removal from throwing.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(assets_, ec);
  }

  // Builds the area in a fixed order: files first, then the world that reads them, then the area's
  // entry in the table and the player's record. Calling it again in one test needs a TearDown in
  // between.
  void MakeArea(int objects, int enemies, std::vector<int> unknown = {}) {
    assets_ = dataDir().string() + "-assets";
    // This copy does not overwrite, so files left from an earlier case would make it throw.
    std::filesystem::copy(AssetsDir(), assets_, std::filesystem::copy_options::recursive);
    json scene = {{"objects", json::array()}};
    json shipped = {{"version", 1}, {"values", json::object()}};
    json enemyFile = {{"version", 1}, {"values", json::object()}};
    // One counter numbers objects, enemy areas and weather alike, because the ids must be unique
    // in the scene and the IDContainer refers to its object by this number.
    int id = 1;
    for (int i = 0; i < objects; ++i) {
      const std::string name = "Obj" + std::to_string(i);
      scene["objects"].push_back(
          {{"id", id},
           {"name", name},
           {"components",
            {{{"type", "TimelineObject"}},
             {{"type", "IDContainer"}, {"obj", {{"ref", id}}}, {"id", name}}}}});
      ++id;
      // An object listed as unknown is still placed in the scene but gets no saved state, so the
      // load meets it without a tag to restore.
      if (std::find(unknown.begin(), unknown.end(), i) == unknown.end())
        shipped["values"][name + "state"] = {{"string", "state of " + name}};
    }
    for (int i = 0; i < enemies; ++i) {
      const std::string name = "Ea" + std::to_string(i);
      scene["objects"].push_back({{"id", id++},
                                  {"name", name},
                                  {"components",
                                   {{{"type", "BoxCollider"}, {"isTrigger", true}},
                                    {{"type", "EnemyArea"},
                                     {"areaId", name},
                                     {"gamePhase", 0},
                                     {"spawnEntries", {{{"id", "1"}}}}}}}});
      enemyFile["values"][name + "state"] = {{"string", "0@1&"}};
    }
    scene["objects"].push_back(
        {{"id", id++}, {"name", "_Weather"}, {"children", {{{"id", id++}, {"name", "Rain"}}}}});
    // Each stream is a temporary that closes at the end of its statement, so the three files are
    // complete on disk before Reset starts a world on them.
    std::ofstream(assets_ / "scenes" / "Timeline.json") << scene.dump(1);
    std::ofstream(assets_ / "resources" / "TimelineInteractiveObjects.bytes") << shipped.dump(1);
    std::ofstream(assets_ / "resources" / "TimelineEnemy.bytes") << enemyFile.dump(1);
    Reset(assets_);
    LoadMain();
    AreaAttributes area;
    area.areaName = "Timeline";
    area.sceneName = "Timeline";
    area.playerSpawnPoints.push_back({"Start", true, engine::Vec3(1, 0, 2), engine::kIdentity});
    // LoadArea looks names up in this table and refuses those it doesn't find. The entry goes in
    // after Reset and LoadMain because it belongs to the new world's state.
    world().System<ManagerState>().areasByName["Timeline"] = area;
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(hub().record.Load(PlayerData::Slot::Default));
  }

  // Steps until play begins, giving up after 200 frames so that a load which hangs fails the
  // checks after it instead of blocking the run.
  void Load(std::function<void()> callback = {}) {
    Manager::LoadArea("Timeline", std::move(callback));
    for (int frame = 0; frame < 200 && Manager::state() != GameState::Play; ++frame) Step();
  }

  std::filesystem::path assets_;
};

// The cases let either side finish last, both finish together, or one or both have nothing to
// restore; completion must come exactly once in each.
TEST_F(AreaLoadTest, RestoresOneOfEachPerFrameAndCompletesOnceWhicheverEndsLast) {
  struct Case {
    int objects, enemies;
  };
  for (const Case& c : {Case{0, 2}, Case{3, 3}, Case{4, 1}, Case{2, 0}, Case{0, 0}}) {
    SCOPED_TRACE(std::to_string(c.objects) + " objects, " + std::to_string(c.enemies) +
                 " enemy areas");
    MakeArea(c.objects, c.enemies);
    Manager::LoadArea("Timeline");
    // The scene file is read while the loading screen shows; the load takes it.
    EXPECT_TRUE(world().scenes().IsPrefetching("Timeline"));
    // Frames are counted from the one that logs the manager instance, in which the first item is
    // already restored. With 4 objects and 1 enemy area, the fourth object comes in frame start +
    // 3, its flag in start + 4 and completion in start + 5, which is max(4, 1) + 1. With nothing
    // to restore, completion still takes one frame.
    int start = -1;
    int complete = -1;
    std::vector<int> restoredByFrame;
    for (int frame = 0; frame < 200 && Manager::state() != GameState::Play; ++frame) {
      Step();
      if (start < 0 && Logged("manager instance: ")) start = frame;
      if (start >= 0) restoredByFrame.push_back(log().Count("state: state of Obj"));
      if (complete < 0 && Logged("$N  SPAWN PT: ")) complete = frame;
    }
    // The last item's frame, the frame its routine sets its flag, then the check a frame later.
    EXPECT_EQ(complete - start, std::max(c.objects, c.enemies) + 1);
    ASSERT_GE(start, 0);
    // The recorded counts are running totals, so entry i must be i + 1: a frame that restored two
    // objects, or none, would break the row.
    for (int i = 0; i < c.objects; ++i)
      EXPECT_EQ(restoredByFrame[static_cast<size_t>(i)], i + 1) << "frame " << i;
    EXPECT_EQ(log().Count("$N  SPAWN PT: Start"), 1);
    EXPECT_FALSE(world().scenes().IsPrefetching("Timeline"));
    EXPECT_EQ(log().Count("Initialized Interactive Objects - COUNT: " + std::to_string(c.objects)),
              1);
    // Further frames give a second completion the chance to show up; the spawn point line must
    // still be there once.
    Step(10);
    EXPECT_EQ(log().Count("$N  SPAWN PT: "), 1);
    EXPECT_EQ(Manager::state(), GameState::Play);
    EXPECT_EQ(Manager::InteractiveObjects().size(), static_cast<size_t>(c.objects));
    TearDown();
  }
}

TEST_F(AreaLoadTest, TheLoadsCallbackRunsBeforeTheObjectsOwnAndEachChainRunsOnce) {
  MakeArea(2, 1);
  // The fog is off until the completion turns it on, so this check and the one after the load
  // together pin down when it starts.
  EXPECT_FALSE(world().System<engine::FogOfWar>().enabled());
  int calls = 0;
  Load([&] {
    ++calls;
    engine::Log::Current().Info("load callback");
  });
  ASSERT_EQ(Manager::state(), GameState::Play);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(world().System<engine::FogOfWar>().enabled());  // started with the completion
  const auto& lines = log().Captured();
  // Gives the index of the first line with exactly this text, or -1. The callback's index is
  // checked against 0 first, because a missing line's -1 would pass the "comes before" check.
  auto at = [&](std::string_view text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == text) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(at("load callback"), 0);
  EXPECT_LT(at("load callback"), at("complete Obj0"));
  EXPECT_LT(at("complete Obj0"), at("complete Obj1"));

  // A second load of the area runs neither the first load's callback nor its object hooks.
  Manager::LoadArea("Timeline");
  RunFor(5.0f);
  EXPECT_EQ(calls, 1);
  // One line from each load. A third would mean that the first load's hooks were still chained
  // when the second completed.
  EXPECT_EQ(log().Count("complete Obj0"), 2);
}

TEST_F(AreaLoadTest, AnObjectWithoutASavedStateIsLoggedAndLeftOut) {
  // Obj1 is in the scene but has no tag in the shipped file. The load goes on past it to Obj2, and
  // looking up Obj1 gives null and a warning.
  MakeArea(3, 0, {1});
  Load();
  EXPECT_TRUE(Logged("Interactive Object[Obj1] ID[Obj1] NOT found"));
  EXPECT_EQ(Manager::InteractiveObjects().size(), 2u);
  EXPECT_EQ(Manager::GetInteractiveObject("Obj1"), nullptr);
  EXPECT_TRUE(Logged("[Warning] InteractiveObject with id[Obj1] not found."));
  ASSERT_NE(Manager::GetInteractiveObject("Obj2"), nullptr);
  EXPECT_EQ(Manager::GetInteractiveObject("Obj2")->state(), "state of Obj2");

  // Only restored objects are saved.
  Manager::SaveInteractiveObjects("Timeline", Manager::SaveType::Auto);
  std::optional<engine::SaveFile> saved =
      engine::SaveFile::Load(world().paths(), "Auto/TimelineSave.txt");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Tags(), (std::vector<std::string>{"Obj0state", "Obj2state"}));
}

TEST_F(AreaLoadTest, TheAutoFileWinsOverTheShippedOneAndTheOldAreaIsGoneAfterward) {
  MakeArea(2, 1);
  // Must be written before Load, which picks its source file then. Both states differ from the
  // shipped texts, so the restored value shows which file was read.
  engine::SaveFile autoFile = engine::SaveFile::Create();
  autoFile.Set("Obj0state", "saved");
  autoFile.Set("Obj1state", "saved too");
  ASSERT_TRUE(autoFile.Save(world().paths(), "Auto/TimelineSave.txt"));
  Load();
  EXPECT_TRUE(Logged("LOADING FILE: Auto/TimelineSave.txt"));
  EXPECT_EQ(Manager::GetInteractiveObject("Obj0")->state(), "saved");

  // The reference doesn't keep the object alive; it turns false once the object is destroyed with
  // its area, and that is what the check after the move relies on.
  engine::Ref<InteractiveBase> old(Manager::GetInteractiveObject("Obj0"));
  Manager::GoToArea("Area1", 0);
  RunFor(6.0f);
  EXPECT_EQ(Manager::areaName(), "Area1");
  EXPECT_FALSE(old);
  EXPECT_EQ(Manager::GetInteractiveObject("Obj0"), nullptr);
  // The area left was saved on the way out.
  std::optional<engine::SaveFile> left =
      engine::SaveFile::Load(world().paths(), "Auto/TimelineEnemySave.txt");
  ASSERT_TRUE(left);
  // The enemy area was restored from the shipped file and nothing changed it, so the same text
  // must come back out of the save.
  EXPECT_EQ(left->Get<std::string>("Ea0state").value, "0@1&");
}

// The name is checked before anything is touched, so a refused load must not leave the sound
// muted, the loading screen up or the state changed.
TEST_F(AreaLoadTest, AnUnknownAreaChangesNothing) {
  MakeArea(0, 0);
  Manager::LoadArea("Nowhere");
  EXPECT_TRUE(Logged("[Warning] No area named \"Nowhere\" in the area table; it can't be loaded."));
  EXPECT_FALSE(Manager::loading());
  EXPECT_FALSE(audio().muted());
  EXPECT_FALSE(ui().loadingScreenVisible());
  EXPECT_EQ(Manager::state(), GameState::MainMenu);
}

TEST_F(AreaLoadTest, ARespawnGivesTheControlsBackOnceTheLoadingScreenHasGone) {
  MakeArea(0, 0);
  Manager::LoadSharedAssets();
  Load();
  // Play begins before the loading screen has gone, so this waits it out; otherwise the sticks
  // could still be off when the respawn is tested.
  RunFor(4.0f);
  ASSERT_TRUE(ui().sticksEnabled());
  ASSERT_NE(PlayerManager::motion(), nullptr);
  PlayerManager::RespawnAtSpawnpoint({"Start", true, engine::Vec3(3, 0, 2), engine::kIdentity});
  // Checked without a step in between: the controls go off within the respawn call itself and come
  // back later, with the screen.
  EXPECT_FALSE(ui().sticksEnabled());
  RunFor(4.0f);
  EXPECT_FALSE(ui().loadingScreenVisible());
  EXPECT_TRUE(ui().sticksEnabled());
  EXPECT_TRUE(ui().guiEnabled());
}

// Objects are restored one per frame, so a save taken midway could hold just the first one or two
// and lose the rest. The saves must list the full set in each frame of the load, in both slots.
TEST_F(AreaLoadTest, ASaveDuringTheLoadHoldsTheStateTheAreaIsLoadedFrom) {
  MakeArea(3, 2);
  Load();
  // The first save, made with the area complete, gives the second load an Auto file to start from,
  // which the saves during that load then overwrite.
  ASSERT_TRUE(Manager::SaveProgress(Manager::SaveType::Auto, false));
  auto tags = [&](const char* file) {
    std::optional<engine::SaveFile> f = engine::SaveFile::Load(world().paths(), file);
    // An unreadable file yields a text that matches no expected list, so it fails the comparison
    // instead of passing for an empty file.
    return f ? f->Tags() : std::vector<std::string>{"(unreadable)"};
  };
  const std::vector<std::string> objects{"Obj0state", "Obj1state", "Obj2state"};
  ASSERT_EQ(tags("Auto/TimelineSave.txt"), objects);

  // Saves in every frame of a load of the area, of both slots.
  ASSERT_TRUE(Manager::LoadArea("Timeline"));
  for (int frame = 0; frame < 200 && Manager::loading(); ++frame) {
    Step();
    ASSERT_TRUE(Manager::SaveProgress(Manager::SaveType::Auto, false));
    ASSERT_TRUE(Manager::SaveProgress(Manager::SaveType::Manual, false));
    EXPECT_EQ(tags("Auto/TimelineSave.txt"), objects) << frame;
    EXPECT_EQ(tags("TimelineSave.txt"), objects) << frame;
  }
  EXPECT_FALSE(Manager::loading());
}

TEST_F(AreaLoadTest, ASavedStateOfAnotherTypeOrNoneKeepsTheInitialOneAndIsSavedSo) {
  MakeArea(1, 2);
  // The areas' initial state in the scene.
  json scene = json::parse(std::ifstream(assets_ / "scenes" / "Timeline.json"));
  // The scene's entry becomes 9 while the shipped state still says 1, so the text saved at the end
  // shows whether an area kept its initial state or took the shipped one.
  for (json& obj : scene["objects"])
    if (obj.contains("components"))
      for (json& c : obj["components"])
        if (c["type"] == "EnemyArea") c["spawnEntries"] = {{{"id", "9"}}};
  std::ofstream(assets_ / "scenes" / "Timeline.json") << scene.dump(1);
  engine::SaveFile enemies = engine::SaveFile::Create();
  // The states are stored as strings, so a number under the right tag is as unusable as a missing
  // tag, but it is logged differently.
  enemies.Set("Ea0state", 5);  // another type; Ea1 has no tag at all
  ASSERT_TRUE(enemies.Save(world().paths(), "Auto/TimelineEnemySave.txt"));
  engine::SaveFile objects = engine::SaveFile::Create();
  objects.Set("Obj0state", 1.5f);
  ASSERT_TRUE(objects.Save(world().paths(), "Auto/TimelineSave.txt"));
  Load();
  ASSERT_EQ(Manager::state(), GameState::Play);
  EXPECT_TRUE(Logged("ENEMY AREA[Ea0] has no usable saved state; it keeps its initial one"));
  EXPECT_TRUE(Logged("ENEMY AREA[Ea1] NOT FOUND"));
  EXPECT_TRUE(Logged("Interactive Object[Obj0] ID[Obj0] has no usable saved state"));
  ASSERT_TRUE(Manager::SaveProgress(Manager::SaveType::Auto, false));
  std::optional<engine::SaveFile> saved =
      engine::SaveFile::Load(world().paths(), "Auto/TimelineEnemySave.txt");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Get<std::string>("Ea0state").value, "0@9&");
  // The Auto file replaces the shipped one as a whole: Ea1 has no tag in it, and its state in the
  // shipped file, 0@1&, is not used to fill the gap.
  EXPECT_EQ(saved->Get<std::string>("Ea1state").value, "0@9&");
}

TEST_F(AreaLoadTest, AFailedSaveOnTheWayOutIsToldOnceTheNextAreaIsIn) {
  MakeArea(1, 1);
  Manager::LoadSharedAssets();
  Load();
  RunFor(4.0f);
  // Put in place after Load, so the area comes in normally and the save on the way out is the one
  // that fails.
  world().System<ManagerState>().saveWriter = [](const std::filesystem::path&, std::string_view) {
    return false;
  };
  // Going to the area the player is already in still leaves it first, and so still saves.
  Manager::GoToArea("Timeline", 0);
  // The message waits until the next area is in, so frames are stepped until it appears in the
  // log, up to 400.
  for (int frame = 0; frame < 400 && !Logged("Message shown: THE GAME COULD NOT BE SAVED.");
       ++frame)
    Step();
  EXPECT_TRUE(Logged("Message shown: THE GAME COULD NOT BE SAVED."));
  EXPECT_FALSE(Manager::loading());
  EXPECT_TRUE(ui().messageWindow->gameObject().activeSelf());
}

TEST_F(AreaLoadTest, APhaseChangeDuringTheLoadStillCompletesIt) {
  MakeArea(2, 3);
  Manager::LoadArea("Timeline");
  for (int frame = 0; frame < 200 && !Logged("manager instance: "); ++frame) Step();
  ASSERT_TRUE(Logged("manager instance: "));
  // With three enemy areas restored one per frame, the third is still to come after this step, so
  // the phase change lands while the restoring is under way.
  Step();
  Manager::InitEnemies("Timeline", 2, false);
  for (int frame = 0; frame < 200 && Manager::state() != GameState::Play; ++frame) Step();
  EXPECT_EQ(Manager::state(), GameState::Play);
  // The phase change must neither stop the load from completing nor make it complete twice.
  EXPECT_EQ(log().Count("$N  SPAWN PT: Start"), 1);
  EXPECT_FALSE(Manager::loading());
}

TEST_F(AreaLoadTest, AnAreaWhoseSceneFailsToLoadGoesBackToTheTitleWithTheSoundOn) {
  struct Case {
    const char* name;
    const char* sceneText;  // null: no scene file
  };
  // Without a file LoadArea returns false at once. With unreadable text it returns true, the parse
  // fails during the load, and the player is told and sent back to the title. Both must end in the
  // same state.
  for (const Case& c : {Case{"missing", nullptr}, Case{"broken", "{ not json"}}) {
    SCOPED_TRACE(c.name);
    MakeArea(0, 0);
    std::filesystem::remove(assets_ / "scenes" / "Timeline.json");
    // MakeArea has already written a good scene, which is removed above and replaced here for the
    // broken case.
    if (c.sceneText) std::ofstream(assets_ / "scenes" / "Timeline.json") << c.sceneText;
    const bool started = Manager::LoadArea("Timeline");
    RunFor(6.0f);
    EXPECT_FALSE(Manager::loading());
    EXPECT_FALSE(audio().muted());
    EXPECT_FALSE(ui().loadingScreenVisible());
    EXPECT_EQ(Manager::state(), GameState::MainMenu);
    EXPECT_TRUE(ui().gameHubVisible());
    // A missing scene is refused up front; a broken one is found while loading.
    EXPECT_EQ(started, c.sceneText != nullptr);
    if (started) {
      EXPECT_TRUE(Logged("Message: THE AREA COULD NOT BE LOADED."));
    }
    TearDown();
  }
}

TEST_F(AreaLoadTest, RainFollowsThePhaseAndTheWeatherTheSpawnPoint) {
  for (int phase : {3, 4, 7}) {
    SCOPED_TRACE(phase);
    MakeArea(0, 0);
    // Set after MakeArea, which loads the default record and would overwrite it, and before Load,
    // which reads the phase to decide on the rain.
    hub().record.gamePhase = phase;
    Load();
    engine::GameObject* rain = world().FindIncludingInactive("_Weather/Rain");
    ASSERT_NE(rain, nullptr);
    // The rain falls from phase 4 up to but not including 7, so the cases sit just below the
    // start, on it and on the end. The weather object around it stays active in all three, since
    // they use the same spawn point.
    EXPECT_EQ(rain->activeSelf(), phase >= 4 && phase < 7);
    EXPECT_TRUE(world().FindIncludingInactive("_Weather")->activeSelf());
    EXPECT_TRUE(Manager::isOutside());
    TearDown();
  }
}

}  // namespace
}  // namespace vorlane
