#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/anim/AnimFixture.h"

namespace {

using engine::Animation;
using engine::Animator;
using enginetest::AnimTest;

constexpr float DT = 0.3f;
constexpr const char* kLoop =
    R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": {"length": 1.0, "loop": true,
        "events": [{"time": 0.5, "function": "Meddle"}]}}]}]})";

// Runs whatever the test hands it when its animator's clip passes the event.
class Meddler : public engine::Component {
  VORLANE_COMPONENT(Meddler)

 public:
  std::function<void()> action;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg&) override {
    if (name != "Meddle" || !action) return false;
    action();
    action = nullptr;
    return true;
  }
};

class AnimationPassTest : public AnimTest {};

float TimeOf(const Animator* a) {
  return a->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

// The pass walks the animators it began with: one switched off and on again mid-pass still
// gets its turn, one destroyed is passed over without disturbing those after it, and one made
// mid-pass waits for the next frame.
TEST_F(AnimationPassTest, AHandlerThatChangesOtherAnimatorsLeavesTheRestOfThePassWhole) {
  enum class Change { Destroy, OffAndOn, Create };
  for (Change change : {Change::Destroy, Change::OffAndOn, Change::Create}) {
    SCOPED_TRACE(static_cast<int>(change));
    Reset(assets_);
    Animator* a = MakeAnimator(kLoop, "A");
    Animator* b = MakeAnimator(kLoop, "B");
    Animator* d = MakeAnimator(kLoop, "D");
    engine::Ref<Animator> bRef(b);
    Animator* made = nullptr;
    auto* m = a->gameObject().AddComponent<Meddler>();
    m->action = [&] {
      switch (change) {
        case Change::Destroy: world().Destroy(&b->gameObject()); break;
        case Change::OffAndOn:
          b->SetEnabled(false);
          b->SetEnabled(true);  // a new life: it starts again from 0
          break;
        case Change::Create: made = MakeAnimator(kLoop, "C"); break;
      }
    };
    Step(1, DT);
    EXPECT_FLOAT_EQ(TimeOf(b), DT);
    Step(1, DT);  // A passes its event
    EXPECT_FLOAT_EQ(TimeOf(a), 2 * DT);
    EXPECT_FLOAT_EQ(TimeOf(d), 2 * DT);
    if (change == Change::OffAndOn) {
      EXPECT_FLOAT_EQ(TimeOf(b), DT);
    }
    if (change == Change::Create) {
      ASSERT_NE(made, nullptr);
      EXPECT_FLOAT_EQ(TimeOf(made), 0.0f);
    }
    Step(1, DT);
    EXPECT_FLOAT_EQ(TimeOf(a), 3 * DT);
    EXPECT_FLOAT_EQ(TimeOf(d), 3 * DT);
    EXPECT_EQ(static_cast<bool>(bRef), change != Change::Destroy);
    if (change == Change::OffAndOn) {
      EXPECT_FLOAT_EQ(TimeOf(b), 2 * DT);
    }
    if (change == Change::Create) {
      EXPECT_FLOAT_EQ(TimeOf(made), DT);
    }
  }
}

// Named clips: a stopped component costs the pass nothing, and one that starts again plays on
// from where it is, on the frame after.
TEST_F(AnimationPassTest, AnAnimationThatStoppedAndStartsAgainPlaysFromTheNextFrame) {
  engine::GameObject* go = Make("Door");
  auto* anim = go->AddComponent<Animation>();
  auto clip = std::make_shared<engine::AnimClip>();
  clip->length = 1.0f;
  clip->wrapMode = engine::WrapMode::Loop;
  clip->curves.push_back({"", engine::CurveProperty::Position, {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}}});
  ASSERT_TRUE(anim->AddClip(clip, "Swing"));
  ASSERT_TRUE(anim->Play("Swing"));
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 2.5f);
  anim->Stop();
  go->transform().SetLocalPosition({-1, 0, 0});
  Step(3, 0.25f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, -1.0f);  // a stopped clip writes nothing
  ASSERT_TRUE(anim->Play("Swing"));
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 2.5f);  // Stop rewound it
}

}  // namespace
