/*
 * Checks a layer of floating texts: damage numbers, words and status effects that wait, rise, fade
 * and are then removed. Add puts an entry with a label into mList, or merges a quick normal hit
 * into an earlier number at the same anchor. Finished labels go to a pool that other layers can
 * draw from. Entries age with scaled game time, so the tests step the world between adding and
 * checking.
 */
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Label.h"
#include "game/ui/HUDText.h"

namespace vorlane {
namespace {

// One layer on an object of its own, with a UI root beside it and the default curves.
class HUDTextTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    root_ = Make("UIRoot");
    layer_ = MakeWith<HUDText>("Layer", engine::Vec3(0.0f));
    // Being under the UI root is what makes this an interface layer. The layer made on a body
    // further down has no such parent and is treated as a world layer.
    layer_->transform().SetParent(&root_->transform(), false);
    layer_->uiRoot = &root_->transform();
    layer_->damageStyle.fontSize = 20;
    layer_->criticalDamageStyle.fontSize = 30;
    Step();
  }
  HUDText& layer() { return *layer_; }
  // Expects exactly one entry and returns a reference into the list. Call it after an add, and do
  // not use the reference once the list has been cleared or has dropped the entry.
  const HUDText::Entry& Only() {
    EXPECT_EQ(layer().mList.size(), 1u);
    return layer().mList.front();
  }
  engine::GameObject* root_ = nullptr;
  HUDText* layer_ = nullptr;
};

TEST_F(HUDTextTest, QuickHitsAtTheOwnAnchorMergeIntoOneGrowingNumber) {
  struct Case {
    bool coloured;
    float multiplier;
  };
  // The two forms of Add grow the number at different rates: after two merges the typed one stands
  // at 1.5 times its size and the coloured one at 1.4.
  for (const Case c : {Case{false, 1.5f}, Case{true, 1.4f}}) {
    SCOPED_TRACE(c.coloured ? "coloured add" : "typed add");
    layer().mList.clear();
    for (int hit : {10, 15, 20}) {
      if (c.coloured)
        layer().Add(hit, engine::Color::red, 0.1f);
      else
        layer().Add(hit, HUDText::EntryType::Damage, 0.1f);
      // The hits are 0.3 s apart, close enough to merge. The single entry then holds 10 + 15 + 20
      // = 45.
      RunFor(0.3f);
    }
    const HUDText::Entry& e = Only();
    EXPECT_EQ(e.label->text(), "45");
    EXPECT_FLOAT_EQ(e.val, 45.0f);
    EXPECT_FLOAT_EQ(e.sizeMultiplier, c.multiplier);
  }
}

TEST_F(HUDTextTest, CriticalsNeverMergeAndOtherAnchorsNeverMerge) {
  engine::GameObject* head = Make("Head", engine::Vec3(0.0f, 2.0f, 5.0f));
  layer().Add(10, HUDText::EntryType::Damage, 0.1f);
  layer().Add(30, HUDText::EntryType::CriticalDamage, 0.1f);
  layer().Add(40, HUDText::EntryType::CriticalDamage, 0.1f);
  layer().Add(5, HUDText::EntryType::Damage, 0.1f);             // into the 10, past the crits
  layer().Add(7, HUDText::EntryType::Damage, 0.1f, &head->transform());  // elsewhere: its own
  std::vector<std::string> texts;
  for (const auto& e : layer().mList) texts.push_back(e.label->text());
  // The 5 joined the 10 at the front although two criticals were added in between, so merging
  // looks past the latest entry. The 7 has another anchor and stands alone.
  EXPECT_EQ(texts, (std::vector<std::string>{"15", "30", "40", "7"}));
  // A number after the combo window starts a new entry.
  RunFor(1.1f);
  layer().Add(3, HUDText::EntryType::Damage, 0.1f);
  // The four earlier entries are still showing after 1.1 s, so the new one makes five.
  EXPECT_EQ(layer().mList.size(), 5u);
}

TEST_F(HUDTextTest, ZeroNumbersAndAddsToADisabledLayerAreDropped) {
  layer().Add(0, HUDText::EntryType::Damage, 0.1f);
  // Both the whole-number and the coloured float form are tried, since each has its own overload.
  layer().Add(0.0f, engine::Color::white, 0.1f);
  EXPECT_TRUE(layer().mList.empty());
  layer().SetEnabled(false);
  layer().Add(12, HUDText::EntryType::Damage, 0.1f);
  layer().Add(std::string("MISS"), engine::Color::white, 0.1f);
  EXPECT_TRUE(layer().mList.empty());
  // Status words go up regardless.
  layer().AddStatusEffect(StatusEffectType::Bleeding, 0.1f);
  EXPECT_EQ(layer().mList.size(), 1u);
}

TEST_F(HUDTextTest, StatusWordsForEachStatus) {
  struct Case {
    StatusEffectType type;
    const char* word;
    engine::Color color;
  };
  const Case cases[] = {
      {StatusEffectType::Stunned, "STUNNED", engine::Color::grey},
      {StatusEffectType::Crippled, "CRIPPLED", {0.7f, 0.7f, 0.7f, 1.0f}},
      {StatusEffectType::Poisoned, "POISONED", engine::Color::green},
      {StatusEffectType::Bleeding, "BLEEDING", engine::Color::red},
      {StatusEffectType::Crawler, "OUCH!", engine::Color::red},
  };
  // The expected words are in capitals, so the layer is told to write its texts that way.
  layer().allCaps = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    layer().mList.clear();
    layer().AddStatusEffect(c.type, 0.1f);
    const HUDText::Entry& e = Only();
    EXPECT_EQ(e.label->text(), c.word);
    EXPECT_EQ(e.label->color, c.color);
    EXPECT_EQ(e.type, HUDText::EntryType::Text);
  }
  // These three values have no word of their own, so nothing may be added for them.
  for (StatusEffectType none :
       {StatusEffectType::None, StatusEffectType::Damage, StatusEffectType::Death}) {
    layer().mList.clear();
    layer().AddStatusEffect(none, 0.1f);
    EXPECT_TRUE(layer().mList.empty()) << engine::EnumToString(none);
  }
}

TEST_F(HUDTextTest, ATextRestsRisesFadesAndItsLabelGoesBackToThePool) {
  layer().Add(std::string("miss"), HUDText::EntryType::Text, 0.1f);
  // The label is held separately because its entry leaves the list later, and the test still has
  // to look at it then.
  engine::Ref<engine::Label> label = Only().label;
  RunFor(0.05f);
  EXPECT_FLOAT_EQ(label->transform().localPosition().y, 0.0f);  // at rest
  // 1.05 s after the add. Movement started at 0.1 s, so fading is not due before 1.1 s.
  RunFor(1.0f);
  EXPECT_FLOAT_EQ(label->alpha(), 1.0f);  // opaque until 1 s after it started moving
  EXPECT_GT(label->transform().localPosition().y, 0.0f);
  // 2.95 s after the add: almost faded out, but the entry is still in the list. The next wait
  // takes it to 3.25 s, past its end at 3.1 s.
  RunFor(1.9f);
  EXPECT_EQ(layer().mList.size(), 1u);
  EXPECT_LT(label->alpha(), 0.05f);
  RunFor(0.3f);  // older than 3.1 s
  EXPECT_TRUE(layer().mList.empty());
  EXPECT_FALSE(label->gameObject().activeSelf());
  EXPECT_EQ(layer().pooled(), 1u);

  // The next add takes that label again: no new one is made, from this layer or another.
  HUDText* other = MakeWith<HUDText>("Other");
  other->transform().SetParent(&root_->transform(), false);
  Step();
  other->Add(8, HUDText::EntryType::Damage, 0.1f);
  // The second layer gets the very label that the first one gave back, so the pool is shared
  // between them and the first layer's pooled count drops to zero.
  EXPECT_EQ(other->mList.front().label.Get(), label.Get());
  EXPECT_EQ(other->labelsMade(), 0);
  EXPECT_EQ(layer().labelsMade(), 1);
  EXPECT_TRUE(label->gameObject().activeSelf());
  EXPECT_EQ(layer().pooled(), 0u);
}

TEST_F(HUDTextTest, PausedTimeNeitherMovesNorAgesEntries) {
  layer().Add(5, HUDText::EntryType::Damage, 0.1f);
  world().time().SetTimeScale(0.0f);
  // Five seconds would be well past the 3.1 s life of an entry if paused time counted.
  RunFor(5.0f);
  world().time().SetTimeScale(1.0f);
  Step();
  EXPECT_EQ(layer().mList.size(), 1u);
}

TEST_F(HUDTextTest, ALayerOnABodyPutsItsTextsOnTheInterface) {
  HUDText* body = MakeWith<HUDText>("EffectNode", engine::Vec3(4.0f, 1.0f, 9.0f));
  Step();
  ASSERT_TRUE(body->worldLayer());
  EXPECT_FALSE(layer().worldLayer());
  // The layer's own transform is given as the anchor, which counts the same as giving none. That
  // is why the next number can merge.
  body->Add(12, engine::Color::red, 0.1f, &body->xform());
  body->Add(3, engine::Color::red, 0.1f, &body->xform());  // still merges at its own anchor
  ASSERT_EQ(body->mList.size(), 1u);
  EXPECT_EQ(body->mList.front().label->text(), "15");
  // The label hangs under the UI root and not under the body, so the text is drawn as part of the
  // interface.
  EXPECT_EQ(body->mList.front().label->transform().parent(), &root_->transform());
}

TEST_F(HUDTextTest, ReleasedTextsKeepTheirPlaceAndLaterOnesFollowTheLayer) {
  layer().transform().SetPosition(engine::Vec3(100.0f, 50.0f, 0.0f));
  layer().Add(5, HUDText::EntryType::Damage, 1.0f);
  const engine::Ref<engine::Label> first = Only().label;
  const engine::Vec3 before = first->transform().position();
  // Releasing moves the labels from the layer to the UI root while keeping their position on
  // screen, so they no longer move with the layer.
  layer().ReleaseEntries();
  EXPECT_EQ(first->transform().parent(), &root_->transform());
  EXPECT_NEAR(first->transform().position().x, before.x, 0.5f);
  EXPECT_NEAR(first->transform().position().y, before.y, 0.5f);
  layer().transform().SetPosition(engine::Vec3(300.0f, 50.0f, 0.0f));
  // The layer has just moved 200 units in x. A label still attached to it would miss this
  // half-unit margin by far.
  EXPECT_NEAR(first->transform().position().x, before.x, 0.5f);
  layer().Add(std::string("later"), HUDText::EntryType::Text, 1.0f);
  EXPECT_EQ(layer().mList.back().label->transform().parent(), &layer().transform());
}

}  // namespace
}  // namespace vorlane
