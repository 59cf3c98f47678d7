/*
 * Checks that text layout doesn't depend on a window or a GL renderer. The hub's labels are
 * measured in a headless world, then in a fresh world after a hidden window has drawn it once, and
 * the two maps are compared key by key. Without a virtual display the test is skipped after the
 * headless half.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Window.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/VirtualDisplay.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Label.h"

namespace vorlane {
namespace {

// What one label measures: its lines and printed size, keyed by its object and its text.
using Measures = std::map<std::string, std::pair<std::vector<std::string>, engine::Vec2>>;

// Walks up the parents and puts each name in front, giving root/child/label, so that labels with
// the same name under different parents get separate keys.
std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// Texts the game shows in the hub's labels, and some it puts there later, at each label's
// size and wrap width.
Measures MeasureHub(engine::World& world) {
  Measures out;
  const std::vector<std::string> texts = {
      "", "Lamps you pass become your respawn point.",
      "the pawnbroker buys junk. He trades skills for vinyls. Head shots lock on if you hold "
      "your aim.",
      "[00ff00]+5[-] Armor \xE2\x80\xA6 Caf\xC3\xA9\tAV"};
  for (engine::Label* l : world.FindObjectsOfType<engine::Label>(true)) {
    const std::string own = l->text();
    // Pass 0 measures the label's own text and passes 1 to 4 the sample texts, so the key's last
    // part is the pass number. Inactive labels are measured too.
    for (size_t i = 0; i <= texts.size(); ++i) {
      if (i > 0) l->SetText(texts[i - 1]);
      out[PathOf(l->gameObject()) + "/" + std::to_string(i)] = {l->lines(), l->printedSize()};
    }
    // The label gets its own text back, so measuring leaves the hub's texts as they were.
    l->SetText(own);
  }
  return out;
}

class TextLayoutTest : public engine::testing::TestWorld {};

TEST_F(TextLayoutTest, TheHubsLabelsMeasureTheSameHeadlessAndInAWindow) {
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Step(5);
  ASSERT_NE(world().System<engine::Fonts>().font(), nullptr);
  const Measures headless = MeasureHub(world());
  // Five measures for each label, its own text and four samples, from at least 18 labels make 90
  // entries; this keeps the comparison from passing on an empty map.
  ASSERT_GE(headless.size(), 18u * 5u);

  engine::testing::VirtualDisplay display(1280, 720);
  if (!display.available()) GTEST_SKIP() << display.reason();
  std::string error;
  engine::gfx::WindowOptions options;
  options.hidden = true;
  auto window = engine::gfx::Window::Open(options, error);
  ASSERT_NE(window, nullptr) << error;
  auto renderer = engine::gfx::GlRenderer::Create(window->isGles(), error);
  ASSERT_NE(renderer, nullptr) << error;

  // The world is built anew and the scene loaded again, so the second measure can't reuse labels
  // laid out in the first.
  Reset(AssetsDir());
  world().System<engine::Screen>().SetSize(window->drawableWidth(), window->drawableHeight());
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Step(5);
  window->PumpEvents();
  renderer->Draw(world(), window->drawableWidth(), window->drawableHeight());
  const Measures windowed = MeasureHub(world());
  // The renderer goes before the window, whose GL context it needs to release its resources, and
  // SDL's video is shut down last.
  renderer.reset();
  window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  ASSERT_EQ(windowed.size(), headless.size());
  // Equal sizes plus every headless key found in the windowed map mean that both maps hold the
  // same keys.
  for (const auto& [key, measure] : headless) {
    auto it = windowed.find(key);
    ASSERT_NE(it, windowed.end()) << key;
    EXPECT_EQ(it->second.first, measure.first) << key;
    EXPECT_EQ(it->second.second, measure.second) << key;  // exactly: one metric everywhere
  }
}

}  // namespace
}  // namespace vorlane
