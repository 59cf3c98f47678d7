#include <gtest/gtest.h>

#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "game/core/ManagerState.h"
#include "game/player/PlayerMotion.h"
#include "tests/game/world/WorldObjectFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

// The message window's note, picture and map panels in the sample game's window, with the
// player in play in front of the object that asked for them.
class PanelsTest : public testing::WorldObjectFixture {
 protected:
  bool On(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
  // A note object with its text, used by the player standing in front of it.
  InteractiveObject* UseNote(NoteType type, const std::string& text) {
    const std::string name = "Note" + std::to_string(notes_++);
    auto* note = Usable<InteractiveObject>(name, Vec3(0.0f, 0.0f, 3.0f), [&](InteractiveObject& o) {
      o.showNote = true;
      o.noteType = type;
      o.noteText = text;
    });
    Restore(*note, "00@0^");
    Stand(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    note->OnInteract();
    return note;
  }
  // Until the camera has arrived and the panel has slid in.
  void OpenPanel(const engine::Ref<engine::GameObject>& panel) {
    for (int i = 0; i < 50 && !(On(panel) && !window().locked); ++i) RunFor(0.1f);
    ASSERT_TRUE(On(panel));
  }
  int notes_ = 0;
};

TEST_F(PanelsTest, NoteMarkupBreaksLinesAndTabs) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"one<br>two", "one\ntwo"},
      {"one\\ntwo", "one\ntwo"},
      {"a\\tb", "a\tb"},
      {"<br><br>", "\n\n"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageWindow::NoteText(c.in), c.out) << c.in;
}

TEST_F(PanelsTest, ANoteOpensAfterHalfASecondOnItsPaperAndItsCloseGivesPlayBack) {
  for (NoteType type : {NoteType::Clean, NoteType::Dirty}) {
    SCOPED_TRACE(engine::EnumToString(type));
    InteractiveObject* note = UseNote(type, "Hymn 12<br>E D C D E");
    EXPECT_EQ(window().noteLabel->text(), "Hymn 12\nE D C D E");
    RunFor(0.4f);
    EXPECT_FALSE(On(window().scrollableNote));
    EXPECT_TRUE(window().isOpen());
    RunFor(0.15f);
    EXPECT_TRUE(On(window().scrollableNote));
    EXPECT_TRUE(On(window().noteCloseButton));
    EXPECT_FALSE(On(window().messageWindowActionButton));
    EXPECT_EQ(window().noteImage->spriteName(),
              type == NoteType::Clean ? "paper - clean" : "paper - dirty");
    EXPECT_EQ(Manager::state(), GameState::InGamePause);
    EXPECT_FALSE(motion().allowInput);

    // Close pressed while the paper still slides in: nothing happens.
    ui().CloseNote();
    EXPECT_TRUE(window().active);
    EXPECT_FALSE(note->hasShownNote);
    OpenPanel(window().scrollableNote);
    ui().CloseNote();
    for (int i = 0; i < 30 && window().gameObject().activeSelf(); ++i) RunFor(0.1f);
    RunFor(0.2f);
    EXPECT_FALSE(window().gameObject().activeSelf());
    EXPECT_TRUE(note->hasShownNote);  // the cancel callback ran
    EXPECT_EQ(Manager::state(), GameState::Play);
    EXPECT_TRUE(motion().allowInput);
    EXPECT_TRUE(Logged("$N- CLOSE NOTE ... CLOSE BARS: True"));
  }
}

TEST_F(PanelsTest, MapsShowTheirPictureAndStarOnTheCameraArrival) {
  const struct {
    MapType type;
    const char* picture;
  } cases[] = {{MapType::Sewers, "SewerMap"}, {MapType::Town, "Map"}};
  FocusParameters focus;
  focus.focalPoint.Reset(&Make("Wall", Vec3(0.0f, 1.0f, 4.0f))->transform());
  for (const auto& c : cases) {
    int closed = 0;
    ui().ShowMap(c.type, {120.0f, -40.0f}, focus, [&closed] { ++closed; });
    EXPECT_TRUE(Logged("SET MAP STAR: (120, -40)"));
    EXPECT_FALSE(On(window().scrollableImageObject));
    OpenPanel(window().scrollableImageObject);
    EXPECT_TRUE(window().mapPosition->gameObject().activeInHierarchy());
    EXPECT_EQ(window().mapPosition->anchoredPosition, engine::Vec2(120.0f, -40.0f));
    EXPECT_EQ(window().scrollableImage->spriteName(), c.picture);
    ui().CloseNote();
    RunFor(2.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window().gameObject().activeSelf());
  }
  // The picture request's short form hides the star; a name that is no map keeps the picture.
  ui().ShowScrollableImage("Poster", focus, nullptr);
  OpenPanel(window().scrollableImageObject);
  EXPECT_FALSE(window().mapPosition->gameObject().activeSelf());
  EXPECT_EQ(window().scrollableImage->spriteName(), "Map");
  ui().CloseNote();
  RunFor(2.0f);
  // The next plain window shows none of the panels.
  ui().ShowFocusWindow("A plain page.", MessageButtonState::Close, nullptr, focus);
  SlideIn();
  EXPECT_FALSE(On(window().scrollableImageObject));
  EXPECT_FALSE(On(window().noteCloseButton));
  EXPECT_TRUE(On(window().messageWindowActionButton));
}

}  // namespace
}  // namespace vorlane
