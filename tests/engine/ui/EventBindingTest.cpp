/*
 * Checks that a method argument written in a scene file reaches the bound method with its type
 * intact. WriteScene puts a receiver and a button into a scene on disk and restarts the World on
 * that directory; the test then loads the scene and invokes the button's onClick bindings
 * directly, without a click. TakeReceiver keeps a text for each call, which shows the overload
 * chosen, the value and the order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Message.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"

// Writes down each "Take" it receives and what came with it.
class TakeReceiver : public engine::Component {
  VORLANE_COMPONENT(TakeReceiver)
 public:
  std::vector<std::string> taken;
  void Take() { taken.push_back("none"); }
  void TakeInt(int n) { taken.push_back("int " + std::to_string(n)); }
  void TakeFloat(float x) { taken.push_back("float " + std::to_string(x)); }
  void TakeText(const std::string& s) { taken.push_back("text " + s); }
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    // Four methods share one name, so the kind of argument decides which is called: a whole number
    // goes to TakeInt, and no argument at all to Take.
    static const auto table = engine::MessageTable<TakeReceiver>()
                                  .On("Take", &TakeReceiver::TakeInt)
                                  .On("Take", &TakeReceiver::TakeFloat)
                                  .On("Take", &TakeReceiver::TakeText)
                                  .On("Take", &TakeReceiver::Take);
    return table.Dispatch(*this, name, arg);
  }
};
// Registration lets the scene file create the component from its type name.
VORLANE_REGISTER_COMPONENT(TakeReceiver)

class EventBindingTest : public engine::testing::TestWorld {
 protected:
  void WriteScene(const std::string& bindings) {
    auto dir = dataDir() / "assets";
    std::filesystem::create_directories(dir / "scenes");
    // The receiver has id 1, which is what the bindings' {"ref": 1} points at. The stream is a
    // temporary, closed at the end of this statement, so the file is complete before Reset.
    std::ofstream(dir / "scenes" / "Bound.json") << R"({"objects": [
      {"id": 1, "name": "Receiver", "components": [{"type": "TakeReceiver"}]},
      {"id": 2, "name": "Press", "components": [{"type": "Button", "onClick": )" + bindings +
                                                        R"(}]}]})";
    Reset(dir);
  }
  // Looked up by name on each call, so a scene must have been loaded first: Find gives null for an
  // unknown name.
  engine::Button* button() { return world().Find("Press")->GetComponent<engine::Button>(); }
  TakeReceiver* receiver() { return world().Find("Receiver")->GetComponent<TakeReceiver>(); }
};

TEST_F(EventBindingTest, AnAuthoredArgumentIsWhatTheMethodReceives) {
  WriteScene(R"([
    {"target": {"ref": 1}, "method": "Take", "argument": 2},
    {"target": {"ref": 1}, "method": "Take", "argument": 0.5},
    {"target": {"ref": 1}, "method": "Take", "argument": "Default"},
    {"target": {"ref": 1}, "method": "Take"}])");
  ASSERT_TRUE(world().scenes().LoadScene("Bound"));
  engine::EventBinding::InvokeAll(button()->onClick);
  // Calls follow the order of the authored list. std::to_string writes six decimals, hence
  // 0.500000.
  EXPECT_EQ(receiver()->taken, (std::vector<std::string>{"int 2", "float 0.500000",
                                                         "text Default", "none"}));
  // The authored argument stands in for the event's own; without one the event's goes through.
  receiver()->taken.clear();
  engine::EventBinding::InvokeAll(button()->onClick, engine::MessageArg(7));
  // Only the fourth binding has no argument of its own, so only its entry changes, from "none" to
  // "int 7".
  EXPECT_EQ(receiver()->taken, (std::vector<std::string>{"int 2", "float 0.500000",
                                                         "text Default", "int 7"}));
}

TEST_F(EventBindingTest, AnArgumentOfAnotherShapeIsAnErrorNamingTheField) {
  log().StartCapture();
  WriteScene(R"([{"target": {"ref": 1}, "method": "Take", "argument": [1, 2]},
                 {"target": {"ref": 1}, "method": "Take", "argument": 4294967296}])");
  world().scenes().LoadScene("Bound");
  // One error for the list and one for 4294967296, which is 2 to the power 32 and does not fit an
  // int.
  EXPECT_EQ(log().Count("onClick.argument: expected a whole number, a number or a text"), 2);
}
