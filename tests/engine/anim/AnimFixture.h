#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/testing/TestWorld.h"

namespace enginetest {

// Records every message it receives by name as "name" or "name:arg", with the frame.
class EventLog : public engine::Component {
  VORLANE_COMPONENT(EventLog)

 public:
  struct Entry {
    std::string text;
    int frame;
  };
  std::vector<Entry> entries;

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.text);
    return out;
  }
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    std::string text(name);
    if (auto i = std::get_if<int>(&arg)) text += ":" + std::to_string(*i);
    if (auto f = std::get_if<float>(&arg)) text += ":" + std::to_string(*f).substr(0, 4);
    if (auto s = std::get_if<std::string>(&arg)) text += ":" + *s;
    entries.push_back({text, world().time().frameCount()});
    return true;
  }
};

// A World on a temporary assets folder that a test fills with its own data files.
class AnimTest : public engine::testing::TestWorld {
 protected:
  AnimTest() : assets_(dataDir() / "assets") {
    std::filesystem::create_directories(assets_ / "animators");
    std::filesystem::create_directories(assets_ / "clips");
    Reset(assets_);
  }

  void Write(const std::string& relative, std::string_view text) {
    std::filesystem::create_directories((assets_ / relative).parent_path());
    std::ofstream(assets_ / relative) << text;
  }
  void WriteJson(const std::string& relative, const nlohmann::json& j) {
    Write(relative, j.dump(2));
  }

  // An animator on a new object with the controller given as JSON text.
  engine::Animator* MakeAnimator(const std::string& controllerJson, const char* name = "Hero") {
    Write(std::string("animators/") + name + ".json", controllerJson);
    engine::GameObject* go = Make(name);
    auto* a = go->AddComponent<engine::Animator>();
    a->SetController(name);
    return a;
  }

  engine::AnimationSystem& anims() { return world().System<engine::AnimationSystem>(); }

  std::filesystem::path assets_;
};

}  // namespace enginetest
