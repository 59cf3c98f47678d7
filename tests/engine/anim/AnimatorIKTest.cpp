/*
 * Checks what an animator does to its object beyond playing states: IK callbacks, layer weights,
 * root motion and bones. MakeRig builds a small skeleton of child objects and gives it the shared
 * controller; components added next to the animator are then called during each step. Within a
 * pass the goals start at zero weight, and a later IK layer's callback sees what the one before it
 * set. Root motion goes to the object itself unless a component takes it over, and bone transforms
 * are written back to the pose.
 */
#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::Animator;
using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Vec3;
using enginetest::AnimTest;

constexpr float DT = 0.125f;

// Bone paths are relative to the animator's object. Layers count from 0 in this order, so Aim and
// Look, the two with an IK pass, are 1 and 3, and Melee is 2. Walk moves 2 m forward and turns 90°
// about y every second.
const char* kRig = R"({
  "bones": {"Hips": "Hips", "Chest": "Hips/Chest", "Head": "Hips/Chest/Head"},
  "layers": [
    {"name": "Base", "states": [{"name": "Walk",
      "clip": {"length": 1.0, "loop": true, "rootMotion": {"velocity": [0, 0, 2], "angularVelocity": [0, 90, 0]}}}]},
    {"name": "Aim", "ikPass": true, "states": [{"name": "Hold"}]},
    {"name": "Melee", "weight": 0.5, "states": [{"name": "Swing"}]},
    {"name": "Look", "ikPass": true, "states": [{"name": "Hold"}]}
  ]
})";

// Sets goals in the IK callback, after noting what it found there.
class IKDriver : public engine::Component {
  VORLANE_COMPONENT(IKDriver)

 public:
  std::vector<int> layers;
  std::vector<float> weightsFound;
  void OnAnimatorIK(int layer) override {
    auto* a = GetComponent<Animator>();
    layers.push_back(layer);
    // Read before the setters below, so it shows what was there on entry: 0 on a pass's first
    // callback, 0.8 + 0.6 = 1.4 on its second.
    weightsFound.push_back(a->GetIKPositionWeight(AvatarIKGoal::LeftHand) + a->lookAt().weight);
    a->SetIKPosition(AvatarIKGoal::LeftHand, Vec3(1, 2, 3));
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.8f);
    a->SetIKRotation(AvatarIKGoal::RightHand, engine::Euler(0, 90, 0));
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 2.0f);  // clamped
    a->SetLookAtPosition(Vec3(0, 1.7f, 5));
    a->SetLookAtWeight(0.6f);
  }
};

class MoveHandler : public engine::Component {
  VORLANE_COMPONENT(MoveHandler)

 public:
  int calls = 0;
  void OnAnimatorMove() override {
    ++calls;
    // Far larger than the clip's own motion, so the test can tell whose move reached the
    // transform.
    transform().Translate(Vec3(0, 0, 10), engine::Space::World);
  }
};

class AnimatorIKTest : public AnimTest {
 protected:
  Animator* MakeRig(const char* name = "Hero") {
    Write(std::string("animators/") + name + ".json", kRig);
    engine::GameObject* go = Make(name);
    auto* hips = Make("Hips");
    hips->transform().SetParent(&go->transform(), false);
    auto* chest = Make("Chest");
    chest->transform().SetParent(&hips->transform(), false);
    // A rest position other than zero, so going back to rest can be told from being cleared.
    chest->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
    auto* head = Make("Head");
    head->transform().SetParent(&chest->transform(), false);
    // By now the controller file is written and the bones are parented, so SetController finds the
    // file and its paths lead to children.
    auto* a = go->AddComponent<Animator>();
    a->SetController(name);
    return a;
  }
};

TEST_F(AnimatorIKTest, OnAnimatorIKRunsOncePerIKLayerWithGoalsResetEachPass) {
  Animator* a = MakeRig();
  auto* ik = a->gameObject().AddComponent<IKDriver>();
  Step(3, DT);
  EXPECT_EQ(ik->layers, (std::vector<int>{1, 3, 1, 3, 1, 3}));
  // The first callback of each pass finds the goals back at 0; the second finds the first's.
  EXPECT_FLOAT_EQ(ik->weightsFound[0], 0.0f);
  EXPECT_FLOAT_EQ(ik->weightsFound[1], 1.4f);
  EXPECT_FLOAT_EQ(ik->weightsFound[2], 0.0f);
  // Readable after the pass.
  EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::LeftHand), Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.8f);
  EXPECT_FLOAT_EQ(a->GetIKRotationWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_FLOAT_EQ(a->lookAt().weight, 0.6f);
  // SetLookAtWeight was given the overall weight alone; the head and clamp weights take their
  // defaults, 1 and 0.5.
  EXPECT_FLOAT_EQ(a->lookAt().headWeight, 1.0f);
  EXPECT_FLOAT_EQ(a->lookAt().clampWeight, 0.5f);
  EXPECT_EQ(a->lookAt().position, Vec3(0, 1.7f, 5));

  // While the driver is off nothing is driven: the next pass leaves every goal at 0.
  ik->SetEnabled(false);
  Step(1, DT);
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
  EXPECT_FLOAT_EQ(a->lookAt().weight, 0.0f);
  EXPECT_EQ(ik->layers.size(), 6u);
}

TEST_F(AnimatorIKTest, LayerWeightsStartFromTheControllerAndAreClamped) {
  Animator* a = MakeRig();
  EXPECT_EQ(a->layerCount(), 4);
  EXPECT_EQ(a->GetLayerIndex("Melee"), 2);
  EXPECT_EQ(a->GetLayerName(3), "Look");
  EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0.5f);
  a->SetLayerWeight(2, 1.5f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 1.0f);
  a->SetLayerWeight(2, -1.0f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(2), 0.0f);
  // The base layer always counts fully.
  a->SetLayerWeight(0, 0.0f);
  EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
  a->SetLayerWeight(9, 1.0f);
  EXPECT_TRUE(Logged("SetLayerWeight: no layer 9"));
}

TEST_F(AnimatorIKTest, RootMotionMovesTheObjectUnlessAComponentHandlesIt) {
  Animator* a = MakeRig("Walker");
  a->applyRootMotion = true;
  Step(4, DT);  // 0.5 s: 1 m forward while turning 45°
  EXPECT_NEAR(engine::Angle(a->transform().rotation(), engine::Euler(0, 45, 0)), 0.0f, 0.01f);
  // The path is an arc, so z ends short of the 1 m travelled: about 0.9, with x about 0.37. The
  // bounds are loose because the exact end depends on how the four steps cut the arc.
  EXPECT_GT(a->transform().position().z, 0.8f);
  EXPECT_GT(a->transform().position().x, 0.0f);  // it curved toward +x
  // The last pass alone: 2 m/s for 0.125 s.
  EXPECT_NEAR(glm::length(a->deltaPosition()), 0.25f, 1e-4f);

  Animator* b = MakeRig("Handled");
  b->applyRootMotion = true;
  auto* h = b->gameObject().AddComponent<MoveHandler>();
  Step(2, DT);
  EXPECT_EQ(h->calls, 2);
  // Only the handler's own moves: the clip's root motion is left to it.
  EXPECT_EQ(b->transform().position(), Vec3(0, 0, 20));
  EXPECT_NEAR(glm::length(b->deltaPosition()), 0.25f, 1e-4f);

  // applyRootMotion is left at its default here, so the same clip moves nothing.
  Animator* c = MakeRig("Still");
  Step(2, DT);
  EXPECT_EQ(c->transform().position(), Vec3(0));
}

TEST_F(AnimatorIKTest, BonesAreMappedChildrenAndThePassWritesThemBack) {
  Animator* a = MakeRig();
  engine::Transform* chest = a->GetBoneTransform(HumanBodyBones::Chest);
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->gameObject().name(), "Chest");
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head)->gameObject().name(), "Head");
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);
  // A late write (the lower-body twist) lasts until the next pass writes the pose again.
  Step(1, DT);
  chest->SetLocalRotation(engine::Euler(0, 30, 0));
  EXPECT_NEAR(engine::Angle(chest->localRotation(), engine::Euler(0, 30, 0)), 0.0f, 0.01f);
  Step(1, DT);
  EXPECT_NEAR(engine::Angle(chest->localRotation(), engine::kIdentity), 0.0f, 0.01f);
  EXPECT_EQ(chest->localPosition(), Vec3(0, 0.5f, 0));
  // A bone at rest is not written again; one moved away, even a little, goes back.
  const std::uint32_t atRest = chest->version();
  Step(1, DT);
  EXPECT_EQ(chest->version(), atRest);
  // The offset is a millionth, and the exact comparison below only holds if the pass doesn't take
  // so small a change for being at rest.
  chest->SetLocalPosition(Vec3(0, 0.5f, 1e-6f));
  Step(1, DT);
  EXPECT_EQ(chest->localPosition(), Vec3(0, 0.5f, 0));
}

TEST_F(AnimatorIKTest, AMissingBoneIsLoggedAndReadsNull) {
  Write(
      "animators/Broken.json",
      R"({"bones": {"Head": "Nope/Head"}, "layers": [{"name": "Base", "states": [{"name": "S"}]}]})");
  auto* a = Make("Solo")->AddComponent<Animator>();
  a->SetController("Broken");
  EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), nullptr);
  EXPECT_TRUE(Logged("bone Head \"Nope/Head\" is not a child"));
  Step(2, DT);
}

}  // namespace
