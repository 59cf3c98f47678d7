/*
 * Checks how physics settings and collider values are read from JSON, and how bad input is
 * reported. The settings tests either use the sample game's assets or write their own physics.json
 * and reset the world onto that folder, then look at layer names, the layer matrix, gravity and
 * the log. A second fixture at the end feeds JSON straight into components through a field reader
 * and asks that reader whether all went well.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

class PhysicsSettingsTest : public engine::testing::TestWorld {
 protected:
  // A World on an assets folder of our own holding this physics.json (none when empty).
  void UseSettings(const std::string& text) {
    const auto dir = dataDir() / "assets";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is fully on disk
    // before the world is reset onto the folder.
    if (!text.empty()) std::ofstream(dir / "physics.json") << text;
    Reset(dir);
    world().System<PhysicsWorld>();
  }
  // Looked up on every call, so it follows the world across a reset instead of holding a reference
  // into the old one.
  PhysicsSettings& Settings() { return world().System<PhysicsWorld>().settings(); }
};

TEST_F(PhysicsSettingsTest, SampleGameLayersAndMatrix) {
  // The comma operator runs the physics lookup first and then yields the layers, so the names are
  // read only after the physics system has been asked for.
  const Layers& l = (world().System<PhysicsWorld>(), world().layers());
  EXPECT_EQ(l.NameToLayer("Player"), 8);
  EXPECT_EQ(l.NameToLayer("Ground"), 11);
  EXPECT_EQ(l.NameToLayer("Walls"), 12);
  EXPECT_EQ(l.NameToLayer("Props"), 21);
  EXPECT_EQ(l.NameToLayer("Decor"), 24);
  const PhysicsSettings& s = Settings();
  struct Case {
    const char* a;
    const char* b;
    bool meet;
  };
  const Case cases[] = {
      {"Player", "Default", true},
      {"Player", "EnemyArea", true},
      {"EnemyRigidbody", "EnemyArea", false},
      {"WorldTriggers", "Player", true},
      {"WorldTriggers", "EnemyRigidbody", false},
      {"Vision", "EnemyRigidbody", true},
      {"Vision", "Player", false},
      {"NoiseSphere", "Detection", true},
      {"NoiseSphere", "EnemyRigidbody", false},
      {"Detection", "Player", true},
      {"Decor", "Ground", true},
      {"Decor", "Default", false},
      {"Walls", "EnemyRigidbody", true},
  };
  for (const Case& c : cases) {
    const int a = l.NameToLayer(c.a), b = l.NameToLayer(c.b);
    // The setting says "ignore" and the table says "meet", hence the negation. Both orders of the
    // pair are asked, since the matrix must be symmetric.
    EXPECT_EQ(!s.GetIgnoreLayerCollision(a, b), c.meet) << c.a << " / " << c.b;
    EXPECT_EQ(!s.GetIgnoreLayerCollision(b, a), c.meet) << c.b << " / " << c.a;
  }
  EXPECT_FALSE(s.queriesHitTriggers);
}

TEST_F(PhysicsSettingsTest, LayerMaskByName) {
  // A layer's bit is its number: layers 8 and 10 give 256 + 1024 = 1280. In the next check an
  // unknown name adds no bit and leaves the others in place.
  EXPECT_EQ(LayerMask::GetMask("Player", "EnemyRigidbody"), (1u << 8) | (1u << 10));
  EXPECT_EQ(LayerMask::GetMask("Player", "no such layer"), 1u << 8);
  EXPECT_EQ(LayerMask::NameToLayer("Highlightable"), 14);
  EXPECT_EQ(LayerMask::LayerToName(13), "EnemyCrawlerRigidbody");
}

TEST_F(PhysicsSettingsTest, MissingFileGivesDefaultsAndALogLine) {
  // Empty text writes no file at all, which is a different case from a file with nothing in it.
  UseSettings("");
  EXPECT_FALSE(Settings().GetIgnoreLayerCollision(0, 31));
  EXPECT_EQ(world().layers().NameToLayer("Player"), -1);
  EXPECT_TRUE(Logged("physics settings: no"));
  EXPECT_NEAR(Settings().gravity.y, -9.81f, 1e-6f);
}

TEST_F(PhysicsSettingsTest, BrokenFilesAreReportedAndReadAsFarAsTheyGo) {
  UseSettings("{ not json");
  EXPECT_TRUE(Logged("is not a JSON object"));
  EXPECT_FALSE(Settings().GetIgnoreLayerCollision(3, 4));

  // One file with several faults, each of which must be logged without stopping the rest: layer 40
  // does not fit a 32-bit mask, "x" is no number, two names are undeclared, gravity has two
  // numbers and "spin" is unknown.
  UseSettings(R"({"layers": {"8": "Player", "40": "Nope", "x": "Bad"},
                  "meets": {"Player": ["Default", "Ghost"], "Unknown": []},
                  "gravity": [0, -2], "spin": 1})");
  EXPECT_EQ(world().layers().NameToLayer("Player"), 8);
  EXPECT_TRUE(Logged("bad layer entry \"40\""));
  EXPECT_TRUE(Logged("bad layer entry \"x\""));
  EXPECT_TRUE(Logged("unknown layer \"Ghost\""));
  EXPECT_TRUE(Logged("unknown layer \"Unknown\""));
  EXPECT_TRUE(Logged("\"gravity\" must be three numbers"));
  EXPECT_TRUE(Logged("unknown field \"spin\""));
  // The short gravity list is dropped whole; its -2 does not replace the default y.
  EXPECT_NEAR(Settings().gravity.y, -9.81f, 1e-6f);
  // Player's row still counts despite the bad "Ghost" in it: it lists Default (layer 0), so 8 and
  // 0 meet, while the unlisted layer 5 is ignored.
  EXPECT_FALSE(Settings().GetIgnoreLayerCollision(8, 0));
  EXPECT_TRUE(Settings().GetIgnoreLayerCollision(8, 5));
}

TEST_F(PhysicsSettingsTest, MatrixChangesAtRunTimeAreSymmetric) {
  PhysicsWorld& p = world().System<PhysicsWorld>();
  // Without a third argument the pair becomes ignored; passing false makes it meet again. Writing
  // one order and reading the other shows that both halves change.
  p.IgnoreLayerCollision(3, 7);
  EXPECT_TRUE(p.settings().GetIgnoreLayerCollision(7, 3));
  p.IgnoreLayerCollision(7, 3, false);
  EXPECT_FALSE(p.settings().GetIgnoreLayerCollision(3, 7));
}

}  // namespace

#include "engine/data/Fields.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

class ColliderFieldsTest : public engine::testing::TestWorld {};

TEST_F(ColliderFieldsTest, EditorValuesAreReadAndBadOnesReported) {
  auto* capsule = Make("C")->AddComponent<CapsuleCollider>();
  nlohmann::json good = {{"radius", 0.3},
                         {"height", 1.8},
                         {"direction", 2},
                         {"center", {0, 0.9, 0}},
                         {"isTrigger", true}};
  Fields f(good, nullptr, nullptr, "test/C");
  capsule->Read(f);
  EXPECT_TRUE(f.ok());
  EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
  EXPECT_EQ(capsule->direction, 2);
  EXPECT_TRUE(capsule->isTrigger);
  EXPECT_FLOAT_EQ(capsule->center.y, 0.9f);

  // Direction 2 was accepted above and 3 is refused. A new reader is used for each object, so an
  // earlier result cannot colour this ok().
  nlohmann::json bad = {{"direction", 3}};
  Fields g(bad, nullptr, nullptr, "test/C");
  capsule->Read(g);
  EXPECT_FALSE(g.ok());

  auto* rb = Make("B")->AddComponent<Rigidbody>();
  // The constraints are read as bit flags: 80 = 16 + 64, which must equal the X and Z rotation
  // freezes combined.
  nlohmann::json body = {
      {"mass", 70}, {"constraints", 80}, {"maxAngularVelocity", 18}, {"centerOfMass", {0, 1, 0}}};
  Fields h(body, nullptr, nullptr, "test/B");
  rb->Read(h);
  EXPECT_TRUE(h.ok());
  EXPECT_EQ(rb->constraints, kFreezeRotationX | kFreezeRotationZ);
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 18.0f);
  EXPECT_FLOAT_EQ(rb->centerOfMass().y, 1.0f);
  // A mass of zero must be reported as an error.
  nlohmann::json weightless = {{"mass", 0}};
  Fields k(weightless, nullptr, nullptr, "test/B");
  rb->Read(k);
  EXPECT_FALSE(k.ok());
}

}  // namespace
