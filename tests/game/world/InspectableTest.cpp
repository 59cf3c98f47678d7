/*
 * Checks signs, notes and maps through the windows they open: the plain message, the paper panel
 * and the map image. SetUp places the player at the origin facing the objects at z 2, and the
 * tests call OnInteract directly. Panels arrive only after a camera move and a slide, so Opens and
 * ClosePanel let time pass in small steps until the panel has changed.
 */
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "game/world/InspectableObject.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

class InspectableTest : public testing::WorldObjectFixture {
 protected:
  void SetUp() override {
    WorldObjectFixture::SetUp();
    Stand(engine::Vec3(0.0f), engine::Vec3(0.0f, 0.0f, 1.0f));
  }
  std::string Shown() { return window().messageWindowLabel->text(); }
  // An empty reference counts as not shown.
  static bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
  // Until the camera has arrived and the panel has slid in.
  bool Opens(const engine::Ref<engine::GameObject>& panel) {
    // Looks up to 50 times, 0.1 s apart, so a panel that stays away fails the test after 5 s
    // instead of hanging it. A locked window counts as not yet open.
    for (int i = 0; i < 50 && !(On(panel) && !window().locked); ++i) RunFor(0.1f);
    return On(panel);
  }
  // Closes the open panel and lets the camera come back.
  void ClosePanel(const engine::Ref<engine::GameObject>& panel) {
    ui().CloseNote();
    for (int i = 0; i < 50 && On(panel); ++i) RunFor(0.1f);
    RunFor(0.5f);
  }
};

TEST_F(InspectableTest, InTheDarkOnlyTheDarknessMessageShowsWhateverTheObjectSays) {
  // With displayDarkMessage off the sign still shows the darkness message, so the flag does not
  // let its own text through.
  auto* sign = Usable<InspectableObject>("Sign", engine::Vec3(0.0f, 0.0f, 2.0f),
                                         [](InspectableObject& o) { o.displayDarkMessage = false; });
  Restore(*sign, "00@0^Candles.");
  EXPECT_EQ(sign->action, PlayerAction::Inspect);
  hub().SetDark(true);
  ASSERT_TRUE(PlayerManager::inDarkArea());
  sign->OnInteract();
  SlideIn();
  EXPECT_NE(Shown().find("too dark to see clearly"), std::string::npos);
  // A refused look must leave no trace, neither the flag nor a report, so that the later look in
  // the light counts as the first.
  EXPECT_FALSE(sign->hasInspected);
  Confirm();
  EXPECT_EQ(Reports(PlayerAction::Inspect, "Sign"), 0);

  hub().SetDark(false);
  sign->OnInteract();
  SlideIn();
  EXPECT_NE(Shown().find("Candles."), std::string::npos);
  Confirm();
  EXPECT_TRUE(sign->hasInspected);
  EXPECT_EQ(Reports(PlayerAction::Inspect, "Sign"), 1);
}

TEST_F(InspectableTest, ANoteShowsItsPaperOnEveryUse) {
  auto* note = Usable<InspectableNote>("Note", engine::Vec3(0.0f, 0.0f, 2.0f), [](InspectableNote& n) {
    n.showNote = true;
    n.noteText = "Pump 2 works.";
  });
  Restore(*note, "00@0^");
  EXPECT_EQ(note->action, PlayerAction::InspectNote);
  // Repeated because a note differs from an entry that is used up: the panel opens again and
  // hasShownNote is still false after the third use.
  for (int use = 0; use < 3; ++use) {
    note->OnInteract();
    EXPECT_TRUE(Opens(window().scrollableNote)) << use;
    EXPECT_EQ(window().noteLabel->text(), "Pump 2 works.");
    ClosePanel(window().scrollableNote);
    EXPECT_FALSE(On(window().scrollableNote)) << use;
    EXPECT_FALSE(note->iButton->hidden);
  }
  EXPECT_FALSE(note->hasShownNote);
  EXPECT_EQ(Reports(PlayerAction::InspectNote, "Note"), 3);
}

TEST_F(InspectableTest, AMapShowsItsTextFirstAndThenTheMapWithTheStar) {
  auto* map = Usable<Map>("WallMap", engine::Vec3(0.0f, 0.0f, 2.0f), [](Map& m) {
    m.mapType = MapType::Sewers;
    m.starPosition = engine::Vec2(120.0f, 40.0f);
  });
  Restore(*map, "00@0^A faded map.");
  map->OnInteract();
  SlideIn();
  EXPECT_NE(Shown().find("A faded map."), std::string::npos);
  Confirm();
  EXPECT_FALSE(On(window().scrollableImageObject));
  // The text was the single entry, so closing it frees the map's own action for the next use.
  EXPECT_TRUE(map->enableAction());

  map->OnInteract();
  EXPECT_TRUE(Logged("SET MAP STAR: (120, 40)"));
  EXPECT_TRUE(Opens(window().scrollableImageObject));
  EXPECT_EQ(window().scrollableImage->spriteName(), "SewerMap");
  ClosePanel(window().scrollableImageObject);
  EXPECT_FALSE(On(window().scrollableImageObject));
  EXPECT_FALSE(map->iButton->hidden);
}

}  // namespace
}  // namespace vorlane
