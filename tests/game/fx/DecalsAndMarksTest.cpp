/*
 * Shoots at walls and spawns death marks and sprite marks, then checks which marks are alive,
 * where they lie and when they go back to the pool. A shot runs from HitEffect into the effect
 * manager's decal list and into the decal system held by the struck target, whose mesh carries the
 * hole. List and systems must agree, so several tests remove a system, a target or a scene and
 * count what is left. Step and RunFor move time by hand, which lets the lifetime tests look on
 * both sides of a limit.
 */
#include <gtest/gtest.h>

#include "engine/base/Vector.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Sprite.h"
#include "game/fx/BulletMarks.h"
#include "game/fx/DeathMark.h"
#include "game/fx/GameDecal.h"
#include "game/fx/GameDecalSystem.h"
#include "game/fx/SpriteDecal.h"
#include "tests/game/fx/FxFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// Shoot ends with one step, so its callers can read the decal list and the meshes straight away.
// It passes the target's own transform, so a hit on a child object must call HitEffect itself.
class DecalsAndMarksTest : public testing::FxFixture {
 protected:
  // A shot straight at a wall through `at` along -normal, its effect and decal made at once.
  void Shoot(GameDecalTarget* wall, Vec3 at, Vec3 normal, AmmoType ammo = AmmoType::Pistol) {
    fx().HitEffect(wall->transform(), at, normal, false, ammo, 0.0f, true);
    Step();
  }
};

TEST_F(DecalsAndMarksTest, ADecalFollowsTheSurfaceNormalOnWallsOfFourOrientations) {
  // The wall's face looks along -z before it is turned.
  const struct {
    float yaw;
    Vec3 normal;
  } walls[] = {{0, {0, 0, -1}}, {90, {-1, 0, 0}}, {180, {0, 0, 1}}, {270, {1, 0, 0}}};
  int i = 0;
  for (const auto& w : walls) {
    SCOPED_TRACE(w.yaw);
    // The increment happens here, before the name is built: the first wall stands at x = 0 as
    // Wall1 and the fourth at x = 30 as Wall4.
    const Vec3 at(10.0f * static_cast<float>(i++), 1, 0);
    GameDecalTarget* wall = Wall("Wall" + std::to_string(i), at, engine::Euler(0, w.yaw, 0));
    Shoot(wall, at + Vec3(0, 0.5f, 0), w.normal);
    ASSERT_FALSE(fx().decalList().empty());
    const GameDecal& d = *fx().decalList().back();
    EXPECT_NEAR(engine::Dot(d.projector->up(), w.normal), 1.0f, 1e-4f);
    GameDecalSystem* system = wall->currentSystem();
    ASSERT_NE(system, nullptr);
    const engine::DecalsMeshRenderer& r = system->decals()->renderers()[0];
    ASSERT_FALSE(r.vertices.empty());
    for (const Vec3& v : r.vertices) {
      // On the wall's plane (lifted by the mesh offset), around the hit point.
      EXPECT_NEAR(engine::Dot(v - at, w.normal), 0.001f, 1e-4f);
      EXPECT_LE(engine::Distance(v, at + Vec3(0, 0.5f, 0)), 0.36f);
    }
  }
}

// Six holes on A and four on B fill the list to ten. Five more on B push out the five oldest, all
// on A, which leaves 6 - 5 = 1 there and 4 + 5 = 9 on B.
TEST_F(DecalsAndMarksTest, TheEleventhDecalRemovesTheOldestAndTheListHoldsTen) {
  GameDecalTarget* a = Wall("A", Vec3(0, 1, 0), engine::kIdentity);
  GameDecalTarget* b = Wall("B", Vec3(10, 1, 0), engine::kIdentity);
  for (int i = 0; i < 6; ++i) Shoot(a, Vec3(-1.5f + 0.5f * i, 1, 0), Vec3(0, 0, -1));
  const auto oldest = fx().decalList().front()->projector;
  for (int i = 0; i < 4; ++i) Shoot(b, Vec3(9 + 0.5f * i, 1, 0), Vec3(0, 0, -1));
  EXPECT_EQ(fx().decalList().size(), 10u);
  EXPECT_EQ(Spawned("FxBulletMarkSystem"), 2);  // one system per target
  EXPECT_EQ(a->currentSystem()->projectors().size(), 6u);
  for (int i = 0; i < 5; ++i) {
    Shoot(b, Vec3(9 + 0.3f * i, 1.5f, 0), Vec3(0, 0, -1));
    EXPECT_EQ(fx().decalList().size(), 10u);
  }
  // An evicted decal has to leave its system's projectors too, or its hole would stay on the wall
  // although the list no longer counts it.
  EXPECT_EQ(a->currentSystem()->projectors().size(), 1u);
  for (const auto& d : fx().decalList()) EXPECT_NE(d->projector, oldest);
  EXPECT_EQ(b->currentSystem()->projectors().size(), 9u);
}

// The shots go A, B, A, so the decals of one system are not neighbours in the list: the first and
// third must go while the middle one stays.
TEST_F(DecalsAndMarksTest, AReturnedSystemOrAnEmptiedPoolTakesExactlyItsDecalsFromTheList) {
  GameDecalTarget* a = Wall("A", Vec3(0, 1, 0), engine::kIdentity);
  GameDecalTarget* b = Wall("B", Vec3(10, 1, 0), engine::kIdentity);
  Shoot(a, Vec3(0, 1, 0), Vec3(0, 0, -1));
  Shoot(b, Vec3(10, 1, 0), Vec3(0, 0, -1));
  Shoot(a, Vec3(1, 1, 0), Vec3(0, 0, -1));
  // Held before the despawn so the returned system can still be inspected. Its mesh has to be
  // empty, or old holes would show when the system is used again.
  GameDecalSystem* sa = a->currentSystem();
  pool().Despawn(&sa->transform());
  ASSERT_EQ(fx().decalList().size(), 1u);
  EXPECT_EQ(fx().decalList()[0]->system.Get(), b->currentSystem());
  EXPECT_TRUE(sa->decals()->renderers()[0].vertices.empty());
  // The target gets a system of its own again at its next hole.
  Shoot(a, Vec3(0, 1, 0), Vec3(0, 0, -1));
  ASSERT_NE(a->currentSystem(), nullptr);
  EXPECT_EQ(fx().decalList().size(), 2u);
  pool().DespawnAll();
  EXPECT_TRUE(fx().decalList().empty());
  EXPECT_EQ(a->currentSystem(), nullptr);
}

// The piece is given no GameDecalTarget, so the search has to climb to its parent, and both the
// decal and the log line name the wall.
TEST_F(DecalsAndMarksTest, AStruckChildMarksItsParentTargetAndAnUnlistedSurfaceGetsNone) {
  GameDecalTarget* wall = Wall("Wall", Vec3(0, 1, 0), engine::kIdentity);
  engine::GameObject* piece = Make("Piece", Vec3(0, 1, 0));
  piece->SetTag("concrete");
  piece->transform().SetParent(&wall->transform(), true);
  fx().HitEffect(piece->transform(), Vec3(0, 1, 0), Vec3(0, 0, -1), false, AmmoType::Pistol, 0.0f, true);
  Step();
  ASSERT_EQ(fx().decalList().size(), 1u);
  EXPECT_EQ(fx().decalList()[0]->target.Get(), wall);
  EXPECT_TRUE(Logged("$N- Trying to create bullet decal(CONCRETE) on: Wall"));

  fx().bulletDecals.clear();  // no row for the surface
  Shoot(wall, Vec3(1, 1, 0), Vec3(0, 0, -1));
  EXPECT_EQ(fx().decalList().size(), 1u);
}

// Each call to decalIndex moves on one cell and wraps at the end. An empty row has no cell to
// give, so it answers 0 and logs a warning naming its surface type.
TEST_F(DecalsAndMarksTest, DecalTablesTakeTheirCellsInTurnAndShotgunSizesByDistance) {
  FXManager::BulletDecal row;
  row.atlasIndices = {3, 7, 9};
  EXPECT_EQ(row.decalIndex(), 3);
  EXPECT_EQ(row.decalIndex(), 7);
  EXPECT_EQ(row.decalIndex(), 9);
  EXPECT_EQ(row.decalIndex(), 3);
  FXManager::BulletDecal empty;
  empty.type = HitType::GLASS;
  empty.atlasIndices.clear();
  EXPECT_EQ(empty.decalIndex(), 0);
  EXPECT_TRUE(Logged("[Warning]  No decals found for HitType[GLASS]"));

  // The expected scales fit distance / 3.75 held between 0.5 and 1.1: 4.125 gives 1.1, 20 is cut
  // down to 1.1, and 1 would give 0.27 but is raised to 0.5.
  const struct {
    float distance, scale;
  } cases[] = {{0.0f, 0.5f}, {3.75f, 1.0f}, {4.125f, 1.1f}, {20.0f, 1.1f}, {1.0f, 0.5f}};
  for (const auto& c : cases) EXPECT_NEAR(fx().ShotgunDecalScale(c.distance), c.scale, 1e-5f) << c.distance;
}

TEST_F(DecalsAndMarksTest, DeathMarkScaleStaysInItsRangeOverReuse) {
  engine::Transform* first = fx().SpawnDeathMark(Vec3(0));
  ASSERT_NE(first, nullptr);
  auto* mark = first->gameObject().GetComponent<DeathMark>();
  ASSERT_NE(mark, nullptr);
  const float base = 1.0f;  // the template's sprite scale
  pool().Despawn(first);
  // One spawn proves little about a varying scale. Repeating it on one object also catches a
  // factor multiplied onto the previous scale: 0.85 applied twice gives 0.72, below the lower
  // bound.
  for (int i = 0; i < 200; ++i) {
    engine::Transform* t = fx().SpawnDeathMark(Vec3(0));
    ASSERT_EQ(t, first);  // reused
    const Vec3 s = mark->spriteObject->transform().localScale();
    ASSERT_GE(s.x, 0.85f * base - 1e-5f);
    ASSERT_LE(s.x, 1.1f * base + 1e-5f);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
    const float yaw = t->eulerAngles().y;
    // A yaw near 0 can come back as slightly under 360 through rounding, so that end is accepted
    // as well.
    EXPECT_TRUE(yaw <= 90.0f + 1e-3f || yaw >= 360.0f - 1e-3f);
    pool().Despawn(t);
  }
}

TEST_F(DecalsAndMarksTest, ASampleDeathMarkVanishesAfterItsDurationAndGoesBack) {
  engine::Transform* t = fx().SpawnDeathMark(Vec3(0));
  auto* sprite = t->gameObject().GetComponentInChildren<engine::Sprite>();
  ASSERT_NE(sprite, nullptr);
  RunFor(9.9f);
  EXPECT_GT(sprite->color.a, 0.0f);
  RunFor(0.7f);  // fadeDecal: gone at once at 10 s, back within the next check
  EXPECT_EQ(Spawned("FxDeathMark"), 0);
}

TEST_F(DecalsAndMarksTest, ASpriteDecalThatFadesReturnsBetweenTwelveAndTwelveAndAHalfSeconds) {
  engine::Transform* t = fx().SpawnDeathMark(Vec3(0));
  pool().Despawn(t);
  auto* decal = t->gameObject().GetComponent<SpriteDecal>();
  // The flag is changed on the pooled object, so the next spawn, which reuses it, has it from the
  // start. The mark must still be out at 11.9 s and back by 12.6 s.
  decal->fadeDecal = false;
  fx().SpawnDeathMark(Vec3(0));
  RunFor(11.9f);
  EXPECT_EQ(Spawned("FxDeathMark"), 1);
  RunFor(0.7f);
  EXPECT_EQ(Spawned("FxDeathMark"), 0);
}

TEST_F(DecalsAndMarksTest, AnAreaLoadClearsTheOldAreasMarks) {
  ASSERT_TRUE(world().scenes().LoadScene("Area1"));
  Step();
  engine::GameObject* wallObj = world().Find("PawnShopWest");
  ASSERT_NE(wallObj, nullptr);
  auto* wall = wallObj->GetComponent<GameDecalTarget>();
  ASSERT_NE(wall, nullptr);
  const Vec3 p = wallObj->transform().position() + Vec3(0.15f, 0, 0);
  fx().HitEffect(wallObj->transform(), p, Vec3(1, 0, 0), false, AmmoType::Pistol, 0.0f, true);
  Step();
  ASSERT_EQ(fx().decalList().size(), 1u);
  ASSERT_FALSE(wall->currentSystem()->decals()->renderers()[0].vertices.empty());
  fx().SpawnDeathMark(Vec3(0));
  EXPECT_EQ(Spawned("FxBulletMarkSystem"), 1);
  // A wall that goes on its own takes its holes along.
  GameDecalTarget* crate = Wall("Crate", Vec3(0, 1, 30), engine::kIdentity);
  Shoot(crate, Vec3(0, 1, 30), Vec3(0, 0, -1));
  EXPECT_EQ(Spawned("FxBulletMarkSystem"), 2);
  // Destroying the target returns its system without waiting for a step, and takes only its own
  // hole: the first wall's decal is still listed.
  world().DestroyImmediate(&crate->gameObject());
  EXPECT_EQ(Spawned("FxBulletMarkSystem"), 1);
  EXPECT_EQ(fx().decalList().size(), 1u);

  ASSERT_TRUE(world().scenes().LoadScene("Sewers"));
  Step();
  EXPECT_TRUE(fx().decalList().empty());
  EXPECT_EQ(Spawned("FxBulletMarkSystem"), 0);
  EXPECT_EQ(Spawned("FxDeathMark"), 0);
}

TEST_F(DecalsAndMarksTest, BulletMarkSpritesArePickedBySurfaceCountedAndFadedByGroup) {
  engine::Transform* a = pool().Spawn("BulletMarkSprite", Vec3(0), engine::kIdentity);
  engine::Transform* b = pool().Spawn("BulletMarkSprite", Vec3(1, 0, 0), engine::kIdentity);
  auto* marks = a->gameObject().GetComponent<BulletMarks>();
  marks->GenerateDecal(HitType::WOOD, false);
  const std::string name = marks->bulletSprite->spriteName();
  EXPECT_TRUE(name == "bullet hole - wood 01" || name == "bullet hole - wood 02") << name;
  EXPECT_EQ(marks->bulletSprite->depth, 2);
  marks->GenerateDecal(HitType::PLAYER, true);  // any other surface is concrete
  EXPECT_EQ(marks->bulletSprite->spriteName(), "bullet hole - concrete cluster");
  pool().Despawn(b);
  // b went back to the pool first, so the group fade must reach a and pass over b, whose alpha
  // stays 1.
  BulletMarks::FadeMarks();
  EXPECT_FLOAT_EQ(marks->bulletSprite->color.a, 0.0f);
  EXPECT_FLOAT_EQ(b->gameObject().GetComponent<BulletMarks>()->bulletSprite->color.a, 1.0f);
}

}  // namespace
}  // namespace vorlane
