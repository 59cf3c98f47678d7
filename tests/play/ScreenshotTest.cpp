/*
 * Renders scenes through real OpenGL on a virtual display and checks single pixels against colours
 * worked out from atlas pictures, materials and lights. A picture test builds or loads a scene,
 * steps it so that components and cameras settle, shoots a frame, then turns UI or world positions
 * into screen points and reads the kept pixels there. Each shot replaces the pixels of the one
 * before, so values needed for comparison must be read before the next shot. The remaining tests
 * send SDL mouse events through a full game window, and run the whole app to check the PNG it
 * writes.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include <stb_image.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/Window.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/addons/FogOfWar.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/VirtualDisplay.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Atlases.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "engine/physics/LayerMask.h"
#include "game/fx/MobileBloom.h"
#include "game/fx/WallVisionOutlineEffect.h"
#include "game/player/PlayerManager.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Channels run from 0 to 1. Alpha is dropped when a pixel is read, so no check here covers it.
struct Rgb {
  float r, g, b;
};

// Draws the World in a window on a display of the test's own and reads the picture back.
class ScreenshotTest : public testing::MainStreetScenario<engine::testing::TestWorld> {
 protected:
  // The order matters: the window opens on the display, and the renderer is created once a window
  // exists. A display that is not installed skips the test, while one that is installed but does
  // not come up fails it. Either way the test body does not run, though TearDown still does, with
  // some pointers null.
  void SetUp() override {
    display_ = std::make_unique<engine::testing::VirtualDisplay>(kWidth, kHeight);
    if (!display_->installed()) GTEST_SKIP() << display_->reason();
    ASSERT_TRUE(display_->available()) << display_->reason();
    std::string error;
    engine::gfx::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    window_ = engine::gfx::Window::Open(options, error);
    ASSERT_NE(window_, nullptr) << error;
    renderer_ = engine::gfx::GlRenderer::Create(window_->isGles(), error);
    ASSERT_NE(renderer_, nullptr) << error;
    // Screen positions are used directly as indices into the pixels read back, so the World's
    // screen size has to be the drawable size, which can differ from the window size asked for.
    world().System<engine::Screen>().SetSize(window_->drawableWidth(), window_->drawableHeight());
  }

  // Taken down in the reverse order of SetUp, so the renderer goes while its window still exists,
  // and the window while its display does. Resetting a null pointer does nothing, which covers a
  // SetUp that stopped early.
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    display_.reset();
  }

  // Draws one frame and keeps its pixels; with VORLANE_SCREENSHOT_DIR set also writes it there.
  void Shoot(const std::string& name) {
    window_->PumpEvents();
    // The size is read anew for each shot, and At() uses the same w_ and h_, so the pixels and the
    // indexing into them agree.
    w_ = window_->drawableWidth();
    h_ = window_->drawableHeight();
    renderer_->Draw(world(), w_, h_);
    // The pixels are read before Swap(), because the back buffer's contents are undefined once it
    // has been swapped.
    pixels_ = renderer_->ReadPixels(w_, h_);
    if (const char* dir = std::getenv("VORLANE_SCREENSHOT_DIR")) {
      std::string error;
      EXPECT_TRUE(renderer_->WriteScreenshot(std::string(dir) + "/" + name + ".png", w_, h_, error))
          << error;
    }
    window_->Swap();
  }

  // The pixel at a screen point (pixels from the bottom left, as the engine counts them).
  Rgb At(engine::Vec2 screen) const {
    // Screen y counts up from the bottom while the rows of pixels_ start at the top, hence the
    // flip. With h_ = 720, a point at y = 0.5 floors to 0 and reads row 719, and one at y = 719.5
    // reads row 0.
    int x = static_cast<int>(std::floor(screen.x)), y = h_ - 1 - static_cast<int>(std::floor(screen.y));
    // A point off the screen reads the nearest edge pixel instead of memory outside the buffer. A
    // wrong position therefore shows up as a wrong colour, not as a crash.
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    // Four bytes per pixel, rows without padding. Shoot() must have run first, since pixels_ is
    // empty until then.
    const unsigned char* p = &pixels_[(static_cast<size_t>(y) * w_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }

  std::unique_ptr<engine::testing::VirtualDisplay> display_;
  std::unique_ptr<engine::gfx::Window> window_;
  std::unique_ptr<engine::gfx::GlRenderer> renderer_;
  std::vector<unsigned char> pixels_;
  int w_ = 0, h_ = 0;
};

// The failures are non-fatal, so one wrong point does not hide the results of the next. Tolerances
// are given on the 0 to 1 scale: 3/255 allows three steps of an 8-bit channel.
void ExpectColor(Rgb got, engine::Color want, float tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// The hub's buttons show in their atlas pictures' colours where their rectangles are.
TEST_F(ScreenshotTest, TheTitleHubShowsItsButtonsInTheirSpriteColours) {
  ASSERT_TRUE(world().scenes().LoadScene("Main"));
  Step(10);
  Shoot("title-hub");
  auto& ui = world().System<engine::UiSystem>();
  for (const char* path : {"Manager/UI/TitleHub/Home/PlayButton", "Manager/UI/TitleHub/Home/GuideButton"}) {
    engine::GameObject* go = world().Find(path);
    ASSERT_NE(go, nullptr) << path;
    auto* sprite = go->GetComponent<engine::Sprite>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->sprite(), nullptr);
    // The picture's own colour times the widget's final tint, so the check still holds when the
    // scene tints a button.
    const engine::Color want = sprite->sprite()->color * sprite->finalColor();
    const engine::Rect r = sprite->worldRect();
    // Inside the border, clear of the centred caption.
    const float inset = sprite->sprite()->border.x + 8.0f;
    // Both ends are read at mid-height. With a border of 10 the inset is 18, so a button from x =
    // -120 to 120 would be read at -102 and 102.
    for (engine::Vec2 p : {engine::Vec2(r.x + inset, r.center().y),
                           engine::Vec2(r.xMax() - inset, r.center().y)})
      ExpectColor(At(ui.UiToScreen({p.x, p.y, 0.0f})), want, 3.0f / 255.0f, path);
  }
}

// After the walk down Main Street the player stands in the sun: its jacket shows at the
// middle of the screen and the road around it is lit as the scene's light says.
TEST_F(ScreenshotTest, AreaOneShowsThePlayerAndTheLitStreet) {
  StartOnMainStreet();
  WalkDownMainStreet();
  ASSERT_NE(PlayerManager::playerTransform(), nullptr);
  Shoot("area1");

  engine::Camera* cam = engine::Camera::main(world());
  ASSERT_NE(cam, nullptr);
  engine::Transform* torsoT = PlayerManager::playerTransform()->Find("Hips/Chest/Torso");
  engine::GameObject* torso = torsoT ? &torsoT->gameObject() : nullptr;
  ASSERT_NE(torso, nullptr);
  auto* body = torso->GetComponent<engine::Renderer>();
  ASSERT_NE(body, nullptr);
  const engine::Color jacket = body->sharedMaterial()->color();
  engine::Vec3 s = cam->WorldToScreenPoint(torso->transform().position());
  // The camera need not centre the player exactly: the torso may lie up to 192 pixels from x = 640
  // and 180 pixels from y = 360.
  EXPECT_NEAR(s.x, kWidth / 2.0f, kWidth * 0.15f);
  EXPECT_NEAR(s.y, kHeight / 2.0f, kHeight * 0.25f);
  // Lit or in shade, the jacket keeps its hue: the same share of each channel.
  Rgb got = At({s.x, s.y});
  // Dividing by the sum of the channels takes brightness out. A jacket of (0.4, 0.2, 0.2) dimmed
  // by half reads (0.2, 0.1, 0.1), and red's share is 0.5 in both.
  float gotSum = got.r + got.g + got.b, wantSum = jacket.r + jacket.g + jacket.b;
  // A nearly black pixel has no usable hue, and dividing by its sum would turn noise into large
  // shares.
  ASSERT_GT(gotSum, 0.05f);
  EXPECT_NEAR(got.r / gotSum, jacket.r / wantSum, 0.04f);
  // Green needs no check of its own: the three shares add up to 1, so red and blue fix it.
  EXPECT_NEAR(got.b / gotSum, jacket.b / wantSum, 0.04f);

  // The road two metres south of the player: albedo × (ambient + sun × Lambert).
  engine::GameObject* ground = world().Find("StaticObjects/Road");
  engine::GameObject* sun = world().Find("Sun");
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(sun, nullptr);
  auto* light = sun->GetComponent<engine::Light>();
  const engine::Color street = ground->GetComponent<engine::Renderer>()->sharedMaterial()->color();
  // The road's normal points straight up and the sun's forward points along its rays, so the
  // cosine between normal and light is -forward.y. A sun below the horizon would give a negative
  // value, which is cut to 0.
  const float lambert = std::max(0.0f, -sun->transform().forward().y);
  // With a sun too low the ambient term would dominate, and the check would say little about the
  // sunlight.
  ASSERT_GT(lambert, 0.3f);
  // The step to the side and back keeps the point off the player's own body. It has to be open,
  // sunlit road, since the expected colour has no term for shadow.
  engine::Vec3 spot = PlayerManager::playerTransform()->position() + engine::Vec3(1.5f, 0.0f, -2.0f);
  engine::Vec3 fs = cam->WorldToScreenPoint(spot);
  // The ambient light is written out here, and its red value again in the strips test's 0.38. A
  // change to the ambient light the renderer applies has to be made in both places.
  const engine::Color ambient{0.38f, 0.38f, 0.42f, 1.0f};
  // The picture cannot hold more than 1 per channel. An albedo of 0.5 under ambient 0.38 and sun
  // 0.8 gives 0.59, while an albedo of 0.9 would give 1.06 and is cut to 1.
  auto lit = [&](float a, float l) { return std::min(1.0f, a * l); };
  const engine::Color want{lit(street.r, ambient.r + light->color.r * light->intensity * lambert),
                           lit(street.g, ambient.g + light->color.g * light->intensity * lambert),
                           lit(street.b, ambient.b + light->color.b * light->intensity * lambert), 1};
  ExpectColor(At({fs.x, fs.y}), want, 6.0f / 255.0f, "the road");
}

// Widgets made in code over an empty screen: depth order (panel depth first), clipping,
// fills, group alpha and label colour codes, each read back where its rectangle lies.
TEST_F(ScreenshotTest, WidgetsKeepTheirOrderClipFillAndAlpha) {
  engine::Atlas& atlas = world().System<engine::Atlases>().Add("Plain");
  // Flat, pure colours make the expected pixels exact, and a channel that should be empty shows
  // any mix-up at once.
  atlas.Add({"red", 8, 8, engine::Vec4(0.0f), 0, 0, engine::Color{1, 0, 0, 1}});
  atlas.Add({"blue", 8, 8, engine::Vec4(0.0f), 0, 0, engine::Color{0, 0, 1, 1}});
  // Positions are in UI units and name the widget's centre. They stay world positions under a
  // parent too: "Clipped" is given (200, 200) although its panel already stands there.
  auto sprite = [&](const char* name, const char* picture, engine::Vec3 at, engine::Vec2 size,
                    int depth, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = Make(name, at);
    if (parent) go->transform().SetParent(&parent->transform(), true);
    auto* s = go->AddComponent<engine::Sprite>();
    s->SetAtlas(&atlas);
    s->SetSpriteName(picture);
    s->size = size;
    s->depth = depth;
    return s;
  };
  // Blue over red by depth; in a panel of higher depth, red goes over blue whatever its own.
  sprite("Under", "red", {-400, 200, 0}, {100, 100}, 1);
  // "Under" spans x from -450 to -350 and "Over" from -400 to -300. The point at -375 lies in both
  // and must be blue; the one at -430 lies in the red one alone.
  sprite("Over", "blue", {-350, 200, 0}, {100, 100}, 2);
  engine::GameObject* front = Make("Front", {0, 0, 0});
  front->AddComponent<engine::Panel>()->depth = 5;
  // The two overlap from x = -150 to -100, and the point read is -125. Widget depth alone, 0
  // against 9, would put blue on top, so red there proves that the panel's 5 counts first.
  sprite("LowButFront", "red", {-150, 200, 0}, {100, 100}, 0, front);
  sprite("HighButBack", "blue", {-100, 200, 0}, {100, 100}, 9);
  // A clipping panel 100 wide around x = 200 cuts a 300-wide sprite.
  engine::GameObject* clip = Make("Clip", {200, 200, 0});
  auto* panel = clip->AddComponent<engine::Panel>();
  panel->clipping = true;
  // The rectangle is relative to the panel, so it leaves x from 150 to 250 visible. The sprite
  // spans 50 to 350, so the point at x = 300 is inside the sprite but cut away, and must be black.
  panel->clipRect = {-50, -50, 100, 100};
  sprite("Clipped", "red", {200, 200, 0}, {300, 60}, 0, clip);
  // A quarter horizontal fill from the left.
  engine::Sprite* filled = sprite("Filled", "blue", {-300, -100, 0}, {200, 40}, 0);
  filled->type = engine::SpriteType::Filled;
  // The sprite spans x from -400 to -200, so a quarter ends at -350: the point at -390 is filled
  // and the one at -300 is not.
  filled->SetFillAmount(0.25f);
  // Half alpha from its group.
  engine::GameObject* group = Make("Group", {0, 0, 0});
  group->AddComponent<engine::WidgetGroup>()->alpha = 0.5f;
  sprite("Faded", "red", {100, -100, 0}, {80, 80}, 0, group);
  // A label whose text is red by its code.
  engine::GameObject* text = Make("Text", {300, -250, 0});
  auto* label = text->AddComponent<engine::Label>();
  label->SetText("[ff0000]HHHH");
  label->fontSize = 40;
  label->MakePixelPerfect();
  // Sparks of the interface, in UI pixels.
  engine::GameObject* sparksGo = Make("UiSparks", {-100, -250, 0});
  // Being under the group is what should halve the spark's alpha: full green over black then reads
  // 0.5.
  sparksGo->transform().SetParent(&group->transform(), true);
  auto* sparks = sparksGo->AddComponent<engine::ParticleSystem>();
  // Nothing plays by itself, so the single Emit(1) below gives the only particle. With no speed it
  // stays where it was emitted, and its long lifetime carries it past the shot.
  sparks->playOnAwake = false;
  sparks->startSpeed = 0.0f;
  sparks->startSize = 40.0f;
  sparks->startLifetime = 100.0f;
  sparks->startColor = sparks->endColor = engine::Color{0, 1, 0, 1};
  Step();
  sparks->Emit(1);
  Step(2);
  Shoot("widgets");

  auto& ui = world().System<engine::UiSystem>();
  auto at = [&](float x, float y) { return At(ui.UiToScreen({x, y, 0.0f})); };
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
  struct Point {
    const char* what;
    float x, y;
    engine::Color want;
  };
  // Expected colours assume the black background, so half alpha reads as half the colour. Moving
  // or resizing a widget above means working out its points here again.
  const Point points[] = {
      {"deeper widget on top", -375, 200, blue},
      {"lower widget beneath", -430, 200, red},
      {"panel depth first", -125, 200, red},
      {"inside the clip", 200, 200, red},
      {"outside the clip", 300, 200, black},
      {"the filled quarter", -390, -100, blue},
      {"past the fill", -300, -100, black},
      {"half alpha", 100, -100, engine::Color{0.5f, 0, 0, 1}},
      {"an interface spark at half its group's alpha", -100, -250, engine::Color{0, 0.5f, 0, 1}},
  };
  for (const Point& p : points) ExpectColor(at(p.x, p.y), p.want, 3.0f / 255.0f, p.what);
  // Some pixel of the label's rectangle shows its code's red.
  const engine::Rect r = label->worldRect();
  // Where the glyphs fall depends on the font, so the whole rectangle is searched until one pixel
  // is red. An edge pixel half covered over black reads about 0.5 and does not count; only one
  // nearly full does.
  bool sawRed = false;
  for (float y = r.y; y < r.yMax() && !sawRed; y += 1.0f)
    for (float x = r.x; x < r.xMax() && !sawRed; x += 1.0f) {
      Rgb c = at(x, y);
      sawRed = c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
    }
  EXPECT_TRUE(sawRed);
}

// A screen effect that fades the picture to a colour.
class FadeToBlue : public engine::ImageEffect {
  VORLANE_COMPONENT(FadeToBlue)
 public:
  float amount = 1.0f;
  void OnRenderImage(const engine::RenderTarget& src, const engine::RenderTarget& dst) override {
    // The material is built anew on each call, so a changed amount takes effect on the next frame.
    // It lives only until this method returns, so its address must not be kept.
    engine::Material m("Fade", "Hidden/Fade");
    m.SetColor(engine::Color{0, 0, 1, 1});
    m.SetFloat("_Amount", amount);
    world().System<engine::RenderSystem>().Blit(src, dst, &m, 0);
  }
};

// A lit ground seen from above with a strip, particles and the fog of war on it; then a
// screen fade over everything.
TEST_F(ScreenshotTest, StripsParticlesFogAndScreenPassesShow) {
  engine::GameObject* camGo = Make("Camera", {0, 10, -10});
  camGo->SetTag("MainCamera");
  camGo->transform().LookAt(engine::Vec3(0.0f));
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->backgroundColor = engine::Color{0, 0, 0, 1};
  auto* sun = MakeWith<engine::Light>("Sun");
  sun->type = engine::LightType::Directional;
  // Pointing straight down makes the Lambert factor on the flat ground exactly 1, which the
  // expected grey below relies on.
  sun->transform().SetForward({0, -1, 0});
  auto* ground = MakeWith<engine::Renderer>("Ground");
  ground->mesh = {engine::MeshShape::Plane, {40, 0, 40}, engine::Vec3(0.0f), ""};
  ground->SetLocalBounds(ground->mesh.bounds());
  auto grey = std::make_shared<engine::Material>("Grey");
  grey->SetColor(engine::Color{0.5f, 0.5f, 0.5f, 1});
  ground->SetSharedMaterial(grey);
  auto* line = MakeWith<engine::LineRenderer>("Tracer");
  // The strip lies 0.1 above the ground, so the two surfaces do not compete for the same depth.
  line->SetPositions({{-3, 0.1f, -2}, {3, 0.1f, -2}});
  line->startWidth = line->endWidth = 0.6f;
  line->startColor = line->endColor = engine::Color{1, 0, 0, 1};
  auto* sparks = MakeWith<engine::ParticleSystem>("Sparks", {0, 1, 3});
  sparks->playOnAwake = false;
  sparks->startSpeed = 0.0f;
  sparks->startSize = 1.5f;
  sparks->startLifetime = 100.0f;
  sparks->startColor = sparks->endColor = engine::Color{0, 1, 0, 1};
  auto& fog = world().System<engine::FogOfWar>();
  // The fog's area runs from -20 to 20 on x and z, the same square the ground covers.
  fog.Configure({-20, 0, -20}, 40, 40);
  fog.Enable();
  auto revealer = fog.CreateRevealer("Eye");
  revealer->position = {0, 0, 0};
  // Equal radii leave no band between inner and outer. The strip, the particle and the point at
  // (2, 0, 0) lie within 6 of the eye, while (12, 0, 8) is about 14.4 away and stays hidden.
  revealer->inner = revealer->outer = 6.0f;
  Step();
  sparks->Emit(1);
  // The fog is brought up to date by hand after the revealer is placed, so the shot does not
  // depend on when the fog would next update itself.
  fog.UpdateNow();
  Step();
  Shoot("marks");

  auto screen = [&](engine::Vec3 p) {
    engine::Vec3 s = cam->WorldToScreenPoint(p);
    return engine::Vec2(s.x, s.y);
  };
  ExpectColor(At(screen({0, 0.1f, -2})), engine::Color{1, 0, 0, 1}, 3.0f / 255.0f, "the strip");
  ExpectColor(At(screen({0, 1, 3})), engine::Color{0, 1, 0, 1}, 3.0f / 255.0f, "a particle");
  // Revealed ground: grey × (ambient + the sun from straight above); unrevealed: darkened.
  const Rgb seen = At(screen({2, 0, 0})), hidden = At(screen({12, 0, 8}));
  // 0.5 × 1.38 gives 0.69. The sun's colour and intensity are left at their defaults, which count
  // as 1 here.
  EXPECT_NEAR(seen.r, std::min(1.0f, 0.5f * (0.38f + 1.0f)), 3.0f / 255.0f);
  EXPECT_LT(hidden.r, seen.r * 0.25f);

  // Added only after the first shot, whose checks need the unfaded picture. At 0.5 the red strip
  // (1, 0, 0) mixes with blue to (0.5, 0, 0.5).
  camGo->AddComponent<FadeToBlue>()->amount = 0.5f;
  Step();
  Shoot("marks-faded");
  ExpectColor(At(screen({0, 0.1f, -2})), engine::Color{0.5f, 0, 0.5f, 1}, 3.0f / 255.0f,
              "the strip halfway to blue");
}

// A box on the enemies' layer behind a wall glows through it in the outline's colour, and a
// white box beside it glows past its edge with the bloom.
TEST_F(ScreenshotTest, TheOutlineShowsThroughWallsAndBrightPartsGlow) {
  engine::GameObject* camGo = Make("Camera", {0, 1, -10});
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->backgroundColor = engine::Color{0, 0, 0, 1};
  auto box = [&](const char* name, engine::Vec3 at, engine::Vec3 size, engine::Color c,
                 const char* layer) {
    auto* r = MakeWith<engine::Renderer>(name, at);
    // The outline picks its objects by layer, so the names passed here have to match the masks set
    // on the effect below.
    r->gameObject().SetLayer(engine::LayerMask::NameToLayer(layer));
    r->mesh = {engine::MeshShape::Box, size, engine::Vec3(0.0f), ""};
    r->SetLocalBounds(r->mesh.bounds());
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(c);
    // The scene has no sun, so the boxes emit their own colour; this is what makes the lamp bright
    // enough to bloom.
    m->SetColor("_EmissionColor", c);
    r->SetSharedMaterial(m);
    return r;
  };
  // Seen from z = -10, the line to the walker's centre crosses the wall's plane at x = -1.5 × 6 /
  // 10 = -0.9, well inside the wall's -3 to 0. The walker is fully covered, so red at its place
  // can only come from the outline.
  box("Wall", {-1.5f, 1, -4}, {3, 3, 0.2f}, engine::Color{0.3f, 0.3f, 0.3f, 1}, "Walls");
  box("Walker", {-1.5f, 1, 0}, {0.8f, 1.6f, 0.8f}, engine::Color{0.2f, 0.6f, 0.2f, 1},
      "EnemyRigidbody");
  box("Lamp", {2.5f, 1, 0}, {0.8f, 0.8f, 0.8f}, engine::Color{1, 1, 1, 1}, "Default");
  auto* outline = camGo->AddComponent<WallVisionOutlineEffect>();
  outline->shader = "Hidden/WallVisionOutline";
  outline->occluderShader = "Hidden/WallVisionOccluder";
  outline->color = engine::Color{1, 0, 0, 1};
  outline->patternWeight = 0.0f;
  outline->occluderLayer = engine::LayerMask::GetMask("Walls");
  outline->wallVisionLayer = engine::LayerMask::GetMask("EnemyRigidbody");
  auto screen = [&](engine::Vec3 p) {
    engine::Vec3 s = cam->WorldToScreenPoint(p);
    return engine::Vec2(s.x, s.y);
  };
  // The right edge of the lamp's front face is at x = 2.5 + 0.4 and z = -0.4. Four pixels further
  // right is just off the box, where light can only come from the glow.
  const engine::Vec2 edge = screen({2.9f, 1, -0.4f}) + engine::Vec2(4.0f, 0.0f);
  Step(2);
  Shoot("outline");
  const Rgb behind = At(screen({-1.5f, 1, 0})), wall = At(screen({-2.7f, 2.2f, -4.1f}));
  EXPECT_GT(behind.r, wall.r + 0.25f) << "the walker glows through the wall";
  // The outline's colour is pure red, so any spill onto the wall would lift red above green. The
  // point is near the wall's upper left corner, away from the walker.
  EXPECT_NEAR(wall.r, wall.g, 0.02f) << "the wall elsewhere keeps its grey";
  // Kept as a number because the next Shoot() overwrites the pixels. It is the level without bloom
  // that the last check compares with.
  const float darkEdge = At(edge).r;

  auto* bloom = camGo->AddComponent<MobileBloom>();
  bloom->shader = "Hidden/FastBloom";
  bloom->intensity = 1.5f;
  bloom->blurWidth = 2.0f;
  Step(2);
  Shoot("bloom");
  EXPECT_GT(At(edge).r, darkEdge + 0.05f) << "the lamp glows past its edge";
}

// In the window the mouse reaches the hub: a click on Play shows the slot screen.
class GameWindowInput : public engine::testing::TestWorld {
 protected:
  // Only the display is made here, since GameWindow opens its own window. That window is a local
  // of the test and so is destroyed before display_.
  void SetUp() override {
    display_ = std::make_unique<engine::testing::VirtualDisplay>(kWidth, kHeight);
    if (!display_->installed()) GTEST_SKIP() << display_->reason();
    ASSERT_TRUE(display_->available()) << display_->reason();
  }
  std::unique_ptr<engine::testing::VirtualDisplay> display_;
};

TEST_F(GameWindowInput, AClickOnPlayOpensTheSlotScreen) {
  engine::World& w0 = world();
  // The local reference hides the fixture's world() method. It goes through w0 because a name is
  // already in scope in its own initialiser, where world() would mean the new reference.
  engine::World& world = w0;
  engine::gfx::GameWindow::Options o;
  o.sound = false;
  std::string error;
  auto window = engine::gfx::GameWindow::Open(world, o, error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_TRUE(world.scenes().LoadScene("Main"));
  // Events are pumped before the step, so what was pushed into SDL's queue beforehand reaches the
  // World in the same frame.
  auto frame = [&] {
    window->PumpEvents();
    Step();
  };
  for (int i = 0; i < 10; ++i) frame();
  engine::GameObject* play = world.Find("Manager/UI/TitleHub/Home/PlayButton");
  engine::GameObject* newGame = world.FindIncludingInactive("Manager/UI/TitleHub/PlayGame/NewGameButton");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(newGame, nullptr);
  // Without this the test could pass on a slot screen that was open before the click.
  ASSERT_FALSE(newGame->activeInHierarchy());
  // SDL counts window points from the top left.
  engine::Rect r = play->GetComponent<engine::Sprite>()->worldRect();
  engine::Vec2 at = world.System<engine::UiSystem>().UiToScreen({r.center().x, r.center().y, 0});
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window().sdl(), &w, &h);
  // Mouse events use window points, while UiToScreen gives drawable pixels, and on a high-density
  // display the two differ. With 1280 points over 2560 pixels the factor is 0.5, so pixel 1280
  // becomes point 640.
  const float sx = static_cast<float>(w) / window->window().drawableWidth();
  const float sy = static_cast<float>(h) / window->window().drawableHeight();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window->window().sdl());
  e.motion.x = static_cast<int>(at.x * sx);
  // The flip is done in drawable pixels, before scaling. With a drawable height of 1440 and a
  // factor of 0.5, y = 360 from the bottom becomes (1440 - 360) × 0.5 = 540 from the top.
  e.motion.y = static_cast<int>((window->window().drawableHeight() - at.y) * sy);
  SDL_PushEvent(&e);
  frame();
  // Press and release each get a frame of their own, after one for the motion, so the World sees
  // the pointer arrive, the button go down and then come up.
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = e.motion.windowID;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = e.motion.x;
    b.button.y = e.motion.y;
    SDL_PushEvent(&b);
    frame();
  }
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(newGame->activeInHierarchy());
  std::string err;
  EXPECT_TRUE(window->Present(1.0f, 1.0f / 30.0f, "", err)) << err;
}

// `vorlane --screenshot` opens a window of the asked size, draws the frames and writes the
// last one: the title hub, whose Play button shows in the middle.
TEST(AppScreenshot, WritesThePictureOfTheLastFrame) {
  engine::testing::VirtualDisplay display(800, 600);
  if (!display.installed()) GTEST_SKIP() << display.reason();
  ASSERT_TRUE(display.available()) << display.reason();
  // The process id keeps test runs going on at the same time out of each other's files. The app's
  // data directory lies in here too, so the run leaves saved data elsewhere alone.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vorlane-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "hub.png").string();
  std::ostringstream out, err;
  ASSERT_EQ(RunApp({"--assets", engine::testing::TestWorld::AssetsDir().string(), "--data-dir",
                    (dir / "data").string(), "--log-level", "off", "--window", "640x360",
                    "--frames", "10", "--screenshot", file},
                   out, err),
            0)
      << err.str();
  int w = 0, h = 0, n = 0;
  // Asking for 3 channels makes the stride below 3 whatever the PNG holds; n only receives the
  // file's own count.
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);
  // The Play button (240 × 60 at the centre) shows in its picture's colour left of its caption.
  std::ifstream atlasFile(engine::testing::TestWorld::AssetsDir() / "atlases" / "Ui.json");
  engine::Atlas atlas("Ui");
  std::string error;
  ASSERT_TRUE(atlas.Load(nlohmann::json::parse(atlasFile), error)) << error;
  ASSERT_NE(atlas.Find("button - menu"), nullptr);
  const engine::Color want = atlas.Find("button - menu")->color;
  // Rows start at the top, and the middle row needs no flip. For 640x360 this is row 180, column
  // 220: 100 left of the centre, and so 20 inside the button's left edge at 200.
  const unsigned char* p = pixels + (static_cast<size_t>(h / 2) * w + (w / 2 - 100)) * 3;
  // Unlike the hub test, this compares with the picture's colour alone, so it holds only while the
  // button's tint is white.
  EXPECT_NEAR(p[0], want.r * 255, 3);
  EXPECT_NEAR(p[1], want.g * 255, 3);
  EXPECT_NEAR(p[2], want.b * 255, 3);
  stbi_image_free(pixels);
  std::error_code ec;
  // With an error code passed in, a failed clean-up neither throws nor fails the test.
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace vorlane
