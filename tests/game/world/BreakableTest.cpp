/*
 * Breaks bottles and television sets with direct OnHit calls and checks their hit points, saved
 * state, effects, sounds and materials. The fixture builds each object inactive, fills in its
 * fields and only then activates it; a test then restores a saved state and acts on the object. A
 * television is tied to a power switch, so several tests restore or complete the two together.
 * Effects and sounds are counted in a shared pool and mixer, which is why tests that repeat
 * themselves compare against a count taken beforehand.
 */
#include <string>

#include "engine/pool/SpawnPool.h"
#include "engine/render/Materials.h"
#include "game/core/ManagerState.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/PlayerDistanceTracker.h"
#include "game/world/BreakableTelevision.h"
#include "game/world/ButtonContainer.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec2;
using engine::Vec3;

class BreakableTest : public testing::WorldObjectFixture {
 protected:
  engine::SpawnPool& pool() { return *Manager::SharedSpawnPool(); }

  // The break place sits 0.2 above the object and looks along +x. Both differ from the object's
  // own pose, so a test can tell which of the two an effect has used.
  BreakableItem* Bottle(const std::string& id) {
    engine::GameObject* go = Make(id, Vec3(2.0f, 1.0f, 3.0f));
    // Activation reads the fields, as the missing screen warning in a later test shows, so the
    // object stays off until they are set.
    go->SetActive(false);
    go->SetLayer(engine::LayerMask::NameToLayer("Default"));
    go->AddComponent<engine::BoxCollider>();
    engine::GameObject* at = Make(id + "Break", Vec3(2.0f, 1.2f, 3.0f));
    at->transform().SetParent(&go->transform());
    at->transform().SetRotation(engine::LookRotation(Vec3(1.0f, 0.0f, 0.0f)));
    auto* b = go->AddComponent<BreakableItem>();
    b->id = id;
    b->breakSound = "SndHitGlass01";
    b->breakEffectPrefab = engine::TemplateRef("FxHitGlass");
    b->breakTransform.Reset(&at->transform());
    b->hideWhenBroken = true;
    b->breakDelay = 0.5f;
    go->SetActive(true);
    return b;
  }

  // A set with its screen, rays, light, tracker and sound, and its power switch.
  BreakableTelevision* Tv(const std::string& id) {
    auto& mats = world().System<engine::Materials>();
    engine::GameObject* go = Make(id, Vec3(0.0f, 1.0f, 6.0f));
    go->SetActive(false);
    go->AddComponent<engine::BoxCollider>();
    auto* scr = Make(id + "Screen", Vec3(0.0f, 1.0f, 6.0f));
    scr->transform().SetParent(&go->transform());
    auto* screenR = scr->AddComponent<engine::Renderer>();
    screenR->SetSharedMaterial(mats.Get("TvTest"));
    auto* ray = Make(id + "Rays", Vec3(0.0f, 1.0f, 5.5f));
    ray->transform().SetParent(&go->transform());
    auto* raysR = ray->AddComponent<engine::Renderer>();
    ray->AddComponent<PlayerDistanceTracker>();
    auto* tv = go->AddComponent<BreakableTelevision>();
    tv->id = id;
    tv->revealer.Reset(go->AddComponent<FOWLightRevealer>());
    tv->screen.Reset(screenR);
    tv->rays.Reset(raysR);
    tv->breakSound = "SndHitGlass02";
    tv->brokenScreen = "TvTestBroken";
    tv->crackedScreenMat = "TvTestCracked";
    // The grid is what the texture scale comes from: 4 columns and 2 rows give a frame of 0.25 x
    // 0.5. The broken sheet has its own 2 x 2 grid.
    tv->origMatColumns = 4;
    tv->origMatRows = 2;
    tv->brokenMatColumns = 2;
    tv->brokenMatRows = 2;
    tv->flickerColors = {engine::Color(1, 1, 1, 1), engine::Color(0.5f, 0.5f, 1, 1)};
    tv->brokenflickerColors = {engine::Color(1, 0, 0, 1)};
    tv->powerButton.Reset(Usable<ButtonContainer>(id + "Button", Vec3(0.0f, 0.0f, 2.0f),
                                                  [](ButtonContainer& b) { b.initReceiver = true; }));
    go->SetActive(true);
    return tv;
  }
  void Register(InteractiveBase* obj) {
    world().System<ManagerState>().interactiveObjects.emplace_back(obj);
  }
  // Tests tell the set's condition by this material's name: intact, broken or cracked.
  engine::Material* Screen(BreakableTelevision& tv) { return tv.screen->sharedMaterial().get(); }
  int Explosions() { return pool().Count("FxExplosion"); }
};

// With 3 hit points and a shotgun required, the pistol hit changes nothing, two shotgun hits leave
// 1, and the third breaks the bottle. The fourth hit finds it broken and must add no second effect
// or sound.
TEST_F(BreakableTest, ABreakableTakesOnlyItsGunsHitsAndBreaksOnceWithOneEffectAndSound) {
  BreakableItem* b = Bottle("Bottle");
  b->hitPoints = 3;
  b->gunRequirement = GunType::Shotgun;
  Restore(*b, "0");
  const int effects = pool().Count("FxHitGlass");
  b->OnHit(GunType::Pistol);
  b->OnHit(GunType::Shotgun);
  b->OnHit(GunType::Shotgun);
  EXPECT_EQ(b->hitPoints, 1);
  EXPECT_FALSE(b->broken);
  EXPECT_EQ(PlayedClip("SndHitGlass01"), 0);
  b->OnHit(GunType::Shotgun);
  EXPECT_TRUE(b->broken);
  EXPECT_EQ(b->state(), "1");
  b->OnHit(GunType::Shotgun);
  Step(1);
  EXPECT_EQ(PlayedClip("SndHitGlass01"), 1);
  EXPECT_EQ(pool().Count("FxHitGlass"), effects + 1);
  // It hides only after its delay, then for good, collider first.
  EXPECT_TRUE(b->gameObject().activeSelf());
  // breakDelay is 0.5 s, so the bottle is still there one step after the break and gone at 0.6 s.
  RunFor(0.6f);
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_FALSE(b->GetComponent<engine::BoxCollider>()->enabled());
  EXPECT_EQ(PlayedClip("SndHitGlass01"), 1);
}

TEST_F(BreakableTest, TheBreakEffectFacesTheBreakPlacesForwardOnTheObjectsLayer) {
  BreakableItem* b = Bottle("Bottle");
  // Moved off the Default layer so that an effect which merely kept its own layer could be
  // noticed.
  b->gameObject().SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
  Restore(*b, "0");
  b->OnHit(GunType::Pistol);
  engine::Transform* fx = nullptr;
  // The pool's children can include idle instances and other templates, hence both tests. If
  // several matched, the last one would be used.
  for (engine::Transform* t : pool().transform().children())
    if (pool().IsSpawned(t) && pool().TemplateNameOf(t) == "FxHitGlass") fx = t;
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->gameObject().layer(), b->gameObject().layer());
  // The effect's local up axis is turned onto the break place's forward. That forward is +x, so up
  // must come out with x = 1.
  const Vec3 up = fx->rotation() * Vec3(0.0f, 1.0f, 0.0f);
  EXPECT_NEAR(up.x, 1.0f, 1e-4f);
  // The height is that of the break place, 1.2, and not the bottle's 1.0.
  EXPECT_NEAR(fx->position().y, 1.2f, 1e-4f);
}

TEST_F(BreakableTest, ABrokenItemComesBackHiddenAndAnIntactOneCountsAfresh) {
  BreakableItem* b = Bottle("Bottle");
  // A saved break is applied without the delay: the object is hidden as soon as the restore is
  // done.
  Restore(*b, "1");
  EXPECT_TRUE(b->broken);
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(b->state(), "1");
  BreakableItem* c = Bottle("Other");
  // An empty state counts as an unbroken item and is saved back as 0.
  Restore(*c, "");
  EXPECT_FALSE(c->broken);
  EXPECT_EQ(c->state(), "0");
}

TEST_F(BreakableTest, ATvBreaksAtTheFirstHitAndExplodesAtMinusTen) {
  BreakableTelevision* tv = Tv("TV");
  // In a set's state the first digit is broken and the second is on. A set that is broken and off,
  // 10, counts as destroyed.
  Restore(*tv, "01");
  Restore(*tv->powerButton, "00@1TV^");
  ASSERT_TRUE(tv->on);
  EXPECT_TRUE(tv->updating());
  const int before = Explosions();
  tv->OnHit(GunType::Pistol);
  EXPECT_TRUE(tv->broken);
  EXPECT_TRUE(tv->on);
  EXPECT_EQ(Screen(*tv)->name(), "TvTestBroken");
  EXPECT_EQ(tv->state(), "11");
  // One hit has already been taken, so these make ten. Ending at -9 means the count began at 1:
  // the first hit brought it to 0 and broke the set, and the eleventh, below, reaches -10 and
  // destroys it.
  for (int i = 0; i < 9; ++i) tv->OnHit(GunType::Pistol);
  EXPECT_EQ(tv->hitPoints, -9);
  EXPECT_TRUE(tv->on);
  EXPECT_EQ(Explosions(), before);
  tv->OnHit(GunType::Pistol);
  EXPECT_EQ(tv->hitPoints, BreakableTelevision::hitPointsForDestroy);
  EXPECT_FALSE(tv->on);
  EXPECT_EQ(Explosions(), before + 1);
  EXPECT_EQ(Screen(*tv)->name(), "TvTestCracked");
  // The cracked screen stays visible after the destruction; only the rays, the light and the
  // switch go away.
  EXPECT_TRUE(tv->screen->enabled());
  EXPECT_FALSE(tv->rays->enabled());
  EXPECT_FALSE(tv->revealer->isActive);
  EXPECT_FALSE(tv->powerButton->isActive());
  EXPECT_EQ(tv->state(), "10");
  // Hits on a destroyed set must not explode it again, and the break sound stays at the one from
  // the first hit.
  for (int i = 0; i < 5; ++i) tv->OnHit(GunType::Pistol);
  EXPECT_EQ(Explosions(), before + 1);
  EXPECT_EQ(PlayedClip("SndHitGlass02"), 1);
}

TEST_F(BreakableTest, ATvBrokenWhileOffIsDestroyedAtOnceWithoutAnExplosion) {
  BreakableTelevision* tv = Tv("TV");
  Restore(*tv, "00");
  const int before = Explosions();
  // A set that is off skips the broken but running stage: one hit takes it from 00 straight to 10,
  // with no need to reach -10.
  tv->OnHit(GunType::Pistol);
  EXPECT_TRUE(tv->destroyed());
  EXPECT_EQ(Explosions(), before);
  EXPECT_EQ(Screen(*tv)->name(), "TvTestCracked");
  EXPECT_EQ(tv->state(), "10");
}

// Each saved state restores to its own kind of set and saves back unchanged, whether its
// switch was left on or off: the switch's own position never overwrites the set's state, and
// a destroyed set's switch stays put away after the whole area has completed.
TEST_F(BreakableTest, EveryTvStateRestoresWithItsSwitchOnOrOff) {
  struct Case {
    const char* state;
    const char* button;
    bool on, broken, destroyed;
  };
  // Each state is paired with both switch positions, the digit after the @. In half of the rows
  // the two disagree, and there the set's own state has to win.
  const Case cases[] = {
      {"00", "00@0TV^", false, false, false}, {"00", "00@1TV^", false, false, false},
      {"01", "00@0TV^", true, false, false},  {"01", "00@1TV^", true, false, false},
      {"11", "00@0TV^", true, true, false},   {"11", "00@1TV^", true, true, false},
      {"10", "00@0TV^", false, true, true},   {"10", "00@1TV^", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " with " + c.button);
    BreakableTelevision* tv = Tv("TV");
    // Sounds and explosions add up over the rows, so each row compares with its own starting
    // counts.
    const int sounds = PlayedClip("SndHitGlass02");
    const int booms = Explosions();
    // The area load: every state first, then every completion.
    tv->Init(c.state);
    tv->powerButton->Init(c.button);
    // Drops the entries of the previous row, whose set and switch have been destroyed.
    world().System<ManagerState>().interactiveObjects.clear();
    Register(tv);
    Register(tv->powerButton.Get());
    tv->OnAreaLoadedComplete();
    tv->powerButton->OnAreaLoadedComplete();
    RunFor(0.1f);
    EXPECT_EQ(tv->on, c.on);
    EXPECT_EQ(tv->broken, c.broken);
    EXPECT_EQ(tv->destroyed(), c.destroyed);
    EXPECT_EQ(tv->state(), c.state);
    EXPECT_EQ(tv->powerButton->isActive(), !c.destroyed);
    // The screen shows for a set that is on or broken, the rays only for one that is on. The state
    // 10 therefore has a visible screen and no rays.
    EXPECT_EQ(tv->screen->enabled(), c.on || c.broken);
    EXPECT_EQ(tv->rays->enabled(), c.on);
    // Only a broken set that is still on replays its break; nothing explodes at a load.
    EXPECT_EQ(PlayedClip("SndHitGlass02") - sounds, std::string(c.state) == "11" ? 1 : 0);
    EXPECT_EQ(Explosions(), booms);
    // The next row builds another set with the id TV, so this pair has to be gone first. The line
    // below still reads tv, so this order relies on the object lasting until the step.
    world().Destroy(&tv->gameObject());
    world().Destroy(&tv->powerButton->gameObject());
    Step(1);
  }
}

TEST_F(BreakableTest, ToggleCompletesTheSwitchAfterItsDelayAndAGlitchRestoresTheScale) {
  BreakableTelevision* tv = Tv("TV");
  // Enough points for the hit further down to glitch the set without breaking it: 5 becomes 4.
  tv->hitPoints = 5;
  Restore(*tv, "00");
  ButtonContainer* b = tv->powerButton.Get();
  Restore(*b, "00@0TV^");
  // The set switches at once, but the report that completes the switch comes later, between 1.4
  // and 1.6 s after this call.
  tv->OnActivate(b);
  EXPECT_TRUE(tv->on);
  EXPECT_TRUE(tv->rays->enabled());
  EXPECT_TRUE(tv->revealer->isActive);
  RunFor(1.4f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "TV"), 0);
  RunFor(0.2f);
  EXPECT_EQ(Reports(PlayerAction::Activate, "TV"), 1);
  // A hit glitches the 4 x 2 sheet for a few frames, then the scale is back.
  tv->OnHit(GunType::Pistol);
  RunFor(1.0f);
  // One frame of the 4 x 2 sheet is 1/4 wide and 1/2 high. A glitch that left its own scale behind
  // would show the wrong part of the sheet from then on.
  const Vec2 s = Screen(*tv)->mainTextureScale();
  EXPECT_NEAR(s.x, 0.25f, 1e-5f);
  EXPECT_NEAR(s.y, 0.5f, 1e-5f);
  // The frames run along the sheet's columns.
  EXPECT_GE(tv->offY, 0);
  // Out of view: no screen, no routines; back in view while on: all of it again.
  tv->OnInvisible();
  EXPECT_FALSE(tv->screen->enabled());
  EXPECT_FALSE(tv->updating());
  // Numbers the frames along the rows, with 4 columns to a row: column 3 of row 1 is 3 + 4 = 7. An
  // equal number after 0.5 s shows that the animation stood still while out of view.
  const int frame = tv->offX + 4 * tv->offY;
  RunFor(0.5f);
  EXPECT_EQ(tv->offX + 4 * tv->offY, frame);
  tv->OnVisible();
  EXPECT_TRUE(tv->screen->enabled());
  EXPECT_TRUE(tv->updating());
  // The same call toggles: the set is on, so this time it goes off.
  tv->OnActivate(b);
  EXPECT_FALSE(tv->on);
  EXPECT_FALSE(tv->rays->enabled());
  EXPECT_FALSE(tv->screen->enabled());
}

TEST_F(BreakableTest, ATvWithoutAScreenWarnsAndStillRestores) {
  engine::GameObject* go = Make("Bare", Vec3(0.0f));
  go->SetActive(false);
  auto* tv = go->AddComponent<BreakableTelevision>();
  go->SetActive(true);
  EXPECT_EQ(log().Count("[Warning]  BreakableTelevision Screen has not been set!"), 1);
  // Restoring and hitting both touch the screen on a normal set, so each has to cope with there
  // being none.
  Restore(*tv, "11");
  tv->OnHit(GunType::Pistol);
  EXPECT_TRUE(tv->broken);
  EXPECT_EQ(tv->state(), "11");
}

// Editor data with no grid or colours: the sheet reads as one frame, with a warning.
TEST_F(BreakableTest, ATvWithAnEmptyGridAndNoColoursStillRunsAndBreaks) {
  BreakableTelevision* tv = Tv("TV");
  // The scale is one over the number of columns and rows, so a zero is read as 1 before it is
  // used: 0 x 2 becomes 1 x 2.
  tv->origMatColumns = 0;
  tv->brokenMatRows = 0;
  // With the colour lists empty the flicker has nothing to pick from, and it must still run before
  // and after the break.
  tv->flickerColors.clear();
  tv->brokenflickerColors.clear();
  Restore(*tv, "01");
  EXPECT_TRUE(Logged("a screen grid of 0 x 2 is read as 1 x 2"));
  RunFor(0.5f);
  tv->OnHit(GunType::Pistol);
  RunFor(0.5f);
  EXPECT_TRUE(tv->broken);
  EXPECT_TRUE(Logged("a screen grid of 2 x 0 is read as 2 x 1"));
  EXPECT_EQ(tv->state(), "11");
}

}  // namespace
}  // namespace vorlane
