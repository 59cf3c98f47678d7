#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/anim/Animation.h"
#include "game/world/puzzles/SequencePuzzleInteractiveObject.h"
#include "game/world/puzzles/SwitchInteractiveInput.h"
#include "tests/game/world/PuzzleFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// A row of three world switches with the positions A, B and C, each turned by the usable
// object in front of it, feeding one slot each of a puzzle with the code "ABA".
class WorldSwitchPuzzleTest : public testing::PuzzleFixture {
 protected:
  // A clip that turns the lever to `angle` degrees about x (its height stands for it here).
  static std::shared_ptr<engine::AnimClip> Turn(const std::string& name, float height) {
    auto c = std::make_shared<engine::AnimClip>();
    c->name = name;
    c->length = 0.4f;
    c->wrapMode = engine::WrapMode::Once;
    c->curves.push_back({"", engine::CurveProperty::Position,
                         {{0.0f, Vec3(0.0f, height - 0.5f, 0.0f)}, {0.4f, Vec3(0.0f, height, 0.0f)}}});
    return c;
  }
  SwitchInteractiveInput* Lever(const std::string& name, float x) {
    auto* object = Usable<SequencePuzzleInteractiveObject>(name + "Use", Vec3(x, 0.0f, 2.0f));
    engine::GameObject* go = Make(name, Vec3(x, 0.0f, 2.5f));
    go->SetActive(false);
    auto* a = go->AddComponent<engine::Animation>();
    const char* values[] = {"A", "B", "C"};
    auto* in = go->AddComponent<SwitchInteractiveInput>();
    for (int i = 0; i < 3; ++i) {
      const std::string clip = std::string("to") + values[i];
      a->AddClip(Turn(clip, 1.0f + static_cast<float>(i)), clip);
      in->inputStates.push_back({values[i], clip});
    }
    in->switchObject.Reset(object);
    go->SetActive(true);
    Restore(*object, "00@0^");
    return in;
  }
  SequencePuzzle* Row(const std::string& state, bool saveState) {
    levers_.clear();
    for (int i = 0; i < 3; ++i)
      levers_.push_back(Lever("Lever" + std::to_string(rows_) + std::to_string(i), 4.0f * i));
    const std::string name = "Row" + std::to_string(rows_++);
    PayPhone* line = Line(name + "Line");
    auto* p = Usable<SequencePuzzle>(name, Vec3(0.0f, 0.0f, 30.0f), [&](SequencePuzzle& s) {
      s.keyName = "ABA";
      s.sequentialInput = false;
      s.saveState = saveState;
      s.receiver.Reset(line);
      for (auto* l : levers_) s.inputDevice.emplace_back(l);
    });
    Restore(*p, state.empty() ? "00ABA@0" + name + "Line+^" : state);
    return p;
  }
  float Height(int lever) { return levers_[static_cast<size_t>(lever)]->transform().localPosition().y; }
  // The player uses the lever's object; the clip runs and the object is ready again.
  void Turn(int lever) {
    auto* o = levers_[static_cast<size_t>(lever)]->switchObject.Get();
    ASSERT_TRUE(o->ready());
    o->OnInteract();
    RunFor(1.2f);
  }
  std::vector<SwitchInteractiveInput*> levers_;
  int rows_ = 0;
};

TEST_F(WorldSwitchPuzzleTest, TheSwitchesSaveWhereTheyStandAndComeBackThereWithoutTurning) {
  SequencePuzzle* row = Row("00ABA@0Row0Line+C/B/C^", true);
  const char* expected[] = {"C", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(levers_[static_cast<size_t>(i)]->state(), expected[i]);
    EXPECT_EQ(row->input[static_cast<size_t>(i)], expected[i]);
  }
  EXPECT_NEAR(Height(0), 3.0f, 1e-3f);  // at the end of its clip at once
  EXPECT_NEAR(Height(1), 2.0f, 1e-3f);
  EXPECT_EQ(row->state(), "00ABA@0Row0Line+C/B/C^");
  // A switch standing at C turns to A.
  Turn(0);
  EXPECT_EQ(levers_[0]->state(), "A");
  EXPECT_NEAR(Height(0), 1.0f, 1e-3f);
  EXPECT_EQ(row->state(), "00ABA@0Row0Line+A/B/C^");
  EXPECT_FALSE(row->on);  // "ABC" is wrong, and nothing moves back
  EXPECT_EQ(row->input[1], "B");
  Turn(2);  // C to A: "ABA"
  RunFor(0.5f);
  EXPECT_TRUE(row->on);
  EXPECT_EQ(Fired("Row0Line"), 1);

  // Saved values that do not match the devices restore nothing.
  SequencePuzzle* other = Row("00ABA@0Row1Line+B/B^", true);
  EXPECT_TRUE(Logged("[Warning]  Saved input for SequencePuzzle did not match up with number of input devices. "));
  EXPECT_EQ(other->dataLength(), 0);
  EXPECT_EQ(levers_[0]->state(), "A");
}

TEST_F(WorldSwitchPuzzleTest, PartlySetSwitchesKeepTheirSlotsAndTheObjectsTurnAgainAndAgain) {
  SequencePuzzle* row = Row("", false);
  Turn(0);  // A to B
  RunFor(5.0f);
  EXPECT_EQ(row->input[0], "B");  // no timer drops a world switch's slot
  EXPECT_EQ(row->dataLength(), 1);
  Turn(0);
  Turn(0);  // B, C, A
  Turn(1);  // B
  Turn(2);
  Turn(2);
  Turn(2);  // A
  RunFor(0.5f);
  EXPECT_TRUE(row->on);
  EXPECT_EQ(Fired("Row0Line"), 1);
  EXPECT_EQ(row->state(), "00ABA@1Row0Line+^");
}

}  // namespace
}  // namespace vorlane
