/*
 * Loads a scene from JSON on disk and checks that components take their fields from it and that a
 * button's binding reaches a method by its name. The fixture's constructor writes an atlas and a
 * scene below the data directory and only then hands that directory to Reset. The test finds the
 * widgets by path, then clicks the Close button with the simulated mouse, and the click ends in a
 * counter on the window's root object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/ComponentRegistry.h"
#include "engine/input/ManualInputSource.h"
#include "engine/scene/Message.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

// Counts "OnClose" calls.
class CloseReceiver : public engine::Component {
  VORLANE_COMPONENT(CloseReceiver)
 public:
  int closes = 0;
  void OnClose() { ++closes; }
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    // Built once, on the first message, and shared by every receiver; Dispatch is given the
    // instance, so the table holds nothing that belongs to one object.
    static const auto table =
        engine::MessageTable<CloseReceiver>().On("OnClose", &CloseReceiver::OnClose);
    return table.Dispatch(*this, name, arg);
  }
};
VORLANE_REGISTER_COMPONENT(CloseReceiver)

class UiSceneFileTest : public engine::testing::TestWorld {
 protected:
  UiSceneFileTest() {
    auto dir = dataDir() / "assets";
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "atlases");
    // The stream is a temporary, so the file is flushed and closed when the statement ends, well
    // before Reset.
    std::ofstream(dir / "atlases" / "Ui.json")
        << R"({"sprites": [{"name": "button - close", "width": 48, "height": 24}]})";
    std::ofstream(dir / "scenes" / "Loot.json") << R"({"objects": [
      {"id": 1, "name": "LootWindow", "components": [{"type": "CloseReceiver"}],
       "children": [
         {"id": 2, "name": "Close", "position": [100, 0, 0], "components": [
           {"type": "Sprite", "atlas": "Ui", "spriteName": "button - close", "size": [48, 24],
            "depth": 3},
           {"type": "WidgetCollider"},
           {"type": "Button", "onClick": [{"target": {"ref": 1}, "method": "OnClose"}]}]},
         {"id": 3, "name": "Title", "components": [
           {"type": "Label", "text": "[ffaf00]LOOT", "fontSize": 20, "effect": "Outline"}]}]}
    ]})";
    Reset(dir);
  }
};

TEST_F(UiSceneFileTest, WidgetsReadTheirFieldsAndBindingsCallByName) {
  ASSERT_TRUE(world().scenes().LoadScene("Loot"));
  auto* sprite = world().Find("LootWindow/Close")->GetComponent<engine::Sprite>();
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->sprite(), nullptr);
  EXPECT_EQ(sprite->sprite()->width, 48);
  EXPECT_EQ(sprite->depth, 3);
  auto* title = world().Find("LootWindow/Title")->GetComponent<engine::Label>();
  EXPECT_EQ(title->processedText(), "LOOT");
  EXPECT_EQ(title->effect, engine::LabelEffect::Outline);

  // (640, 360) is the UI's origin on the screen, and the button stands 100 to the right of it.
  input().SetMousePosition({640 + 100, 360});
  input().SetMouseButton(0, true);
  Step();
  input().SetMouseButton(0, false);
  Step();
  EXPECT_EQ(world().Find("LootWindow")->GetComponent<CloseReceiver>()->closes, 1);
}
