/*
 * Tests the small menu widgets one at a time by calling their handlers directly and stepping the
 * clock: animated buttons, sprite animations, tabs, image buttons, the cursor icon and the click
 * collider. What a widget does shows either in the picture its sprite holds or in a message sent
 * to another object, which a probe component records. Two of the buttons are set up while their
 * object is inactive, because they read their settings when they wake.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "game/ui/MenuTab.h"
#include "game/ui/MenuWidgets.h"
#include "tests/game/ui/UIFixture.h"

namespace vorlane {
namespace {

// Keeps the messages it is sent.
class MessageProbe : public engine::Component {
  VORLANE_COMPONENT(MessageProbe)

 public:
  // Keeps each name in order of arrival, but only the latest object and the latest text. A message
  // that carries neither leaves the old values in place, and returning true marks it as handled.
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override {
    names.emplace_back(name);
    if (auto* r = std::get_if<engine::Ref<engine::Object>>(&arg)) lastObject = r->Get();
    if (auto* s = std::get_if<std::string>(&arg)) lastText = *s;
    return true;
  }
  std::vector<std::string> names;
  engine::Object* lastObject = nullptr;
  std::string lastText;
};

class MenuWidgetsTest : public testing::UIFixture {
 protected:
  void SetUp() override { LoadMain(); }
  engine::Sprite* UiSprite(const std::string& name, const std::string& picture) {
    auto* s = MakeWith<engine::Sprite>(name);
    s->SetAtlas("Ui");
    s->SetSpriteName(picture);
    return s;
  }
};

TEST_F(MenuWidgetsTest, AnAnimatedButtonWaitsShowsEachImageInTurnAndRevertsAFrameAfterTheLast) {
  engine::Sprite* sprite = UiSprite("Button", "button - menu");
  sprite->gameObject().SetActive(false);  // set up before it wakes
  auto* button = sprite->gameObject().AddComponent<AnimatedMenuButton>();
  button->sprite = sprite;
  button->functionCall = "OnGuidePress";
  AnimatedMenuButton::SpriteAnimation anim;
  // With a delay of 0.5 s and 10 images a second, the four pictures are due at 0.5, 0.6, 0.7 and
  // 0.8 s.
  anim.delay = 0.5f;
  anim.fps = 10;
  anim.images = {"reticle - 00", "reticle - 01", "reticle - 02", "reticle - 03"};
  anim.offset = engine::Vec2(3.0f, 4.0f);
  button->animations = {anim};
  sprite->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(button->defaultSpriteName, "button - menu");
  EXPECT_EQ(button->numAnimations, 1);

  const int guides = log().Count("file:docs/guide.html");
  button->OnPress(true);
  // The message goes at press time.
  EXPECT_GT(log().Count("file:docs/guide.html"), guides);
  // Each change of picture, with the time it showed.
  std::vector<std::pair<float, std::string>> seen{{0.0f, sprite->spriteName()}};
  // Thirty steps of 0.05 s cover 1.5 s, well past the end. Only changes are kept, so the list
  // should hold the starting picture, the four images and the return to the default: six entries.
  for (int i = 0; i < 30; ++i) {
    Step(1, 0.05f);
    if (seen.back().second != sprite->spriteName())
      seen.emplace_back(0.05f * static_cast<float>(i + 1), sprite->spriteName());
  }
  ASSERT_EQ(seen.size(), 6u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(seen[k + 1].second, anim.images[k]);
    // The tolerance is just over one step, since a change can only be noticed at the end of a
    // step.
    EXPECT_NEAR(seen[k + 1].first, 0.5f + 0.1f * static_cast<float>(k), 0.06f);
  }
  EXPECT_EQ(seen[5].second, "button - menu");
  EXPECT_NEAR(seen[5].first - seen[4].first, 0.05f, 0.01f);  // the last one shows a frame
  // The animation's offset stays on the sprite even after the default picture has come back.
  EXPECT_EQ(sprite->transform().localPosition(), engine::Vec3(3.0f, 4.0f, 0.0f));
}

TEST_F(MenuWidgetsTest, ASpriteAnimationWithOneNameStaysAndAOnceAnimationReportsAndStops) {
  auto* receiver = Make("Receiver")->AddComponent<MessageProbe>();
  engine::Sprite* single = UiSprite("Single", "button - pause");
  auto* still = single->gameObject().AddComponent<SpriteAnimation>();
  still->mPrefix = "button - pause";
  engine::Sprite* burst = UiSprite("Burst", "stun burst - 00");
  auto* once = burst->gameObject().AddComponent<SpriteAnimation>();
  once->mPrefix = "stun burst - ";
  once->mLoop = false;
  once->mFPS = 10;
  once->onComplete = "OnBurstDone";
  once->onCompleteReceiver = &receiver->gameObject();
  Step();
  // Only one name matches the prefix, so there is nothing to play and the component has switched
  // itself off.
  EXPECT_FALSE(still->enabled());
  EXPECT_EQ(still->frames(), 1);
  EXPECT_EQ(once->frames(), 6);
  still->Restart();
  once->Restart();
  // Six frames at 10 a second take 0.6 s, so 2 s would show a second round or a second message if
  // there were one. The sprite has to rest on its last frame, 05, and not go back to 00.
  RunFor(2.0f);
  EXPECT_EQ(still->frameIndex(), 0);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_FALSE(once->enabled());
  EXPECT_EQ(receiver->names, std::vector<std::string>{"OnBurstDone"});
  EXPECT_EQ(burst->spriteName(), "stun burst - 05");
}

TEST_F(MenuWidgetsTest, AMenuTabSendsOnItsOwnEventAndNothingWithoutAName) {
  auto* probe = Make("Target")->AddComponent<MessageProbe>();
  engine::GameObject* go = Make("Tab");
  go->AddComponent<engine::WidgetCollider>();
  auto* tab = go->AddComponent<MenuTab>();
  tab->functionTrigger = MenuTab::ButtonTrigger::OnRelease;
  tab->target = &probe->gameObject();
  // The full sequence of press, click and release includes the event the tab waits for, so the
  // silence is due to the empty name alone.
  tab->OnPress(true);
  tab->OnClick();
  tab->OnPress(false);
  EXPECT_EQ(probe->names, std::vector<std::string>{});  // no name yet
  tab->functionName = "OnMapPress";
  tab->OnPress(true);
  tab->OnClick();
  tab->OnHover(true);
  EXPECT_TRUE(probe->names.empty());
  // Only the release matches the chosen trigger. The tab passes its own object along, so the
  // receiver can tell which tab was used.
  tab->OnPress(false);
  EXPECT_EQ(probe->names, std::vector<std::string>{"OnMapPress"});
  EXPECT_EQ(probe->lastObject, go);
  // A disabled tab ignores even its own event, so the count stays at one.
  tab->SetEnabled(false);
  tab->OnPress(false);
  EXPECT_EQ(probe->names.size(), 1u);
}

TEST_F(MenuWidgetsTest, AnImageButtonKeepsItsPressedImageWhenPressedAgainWithinItsDelay) {
  engine::Sprite* sprite = UiSprite("Image", "button - menu");
  sprite->gameObject().AddComponent<engine::WidgetCollider>();
  sprite->gameObject().SetActive(false);
  auto* button = sprite->gameObject().AddComponent<UIImageButton>();
  button->normalSprite = "button - ok";
  button->pressedSprite = "button - next";
  button->disabledSprite = "button - close";
  button->normalSpriteAlt = "button - unlock";
  sprite->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(sprite->spriteName(), "button - ok");
  button->OnPress(true);
  EXPECT_EQ(sprite->spriteName(), "button - next");
  // The release brings the normal picture back only after a delay, and the second press comes 0.1
  // s later, while that change may still be waiting.
  button->OnPress(false);
  RunFor(0.1f);
  button->OnPress(true);
  // By now 0.4 s have passed since the first release. The pressed picture must still show, so the
  // second press has to overrule the return to normal that the first release began.
  RunFor(0.3f);
  EXPECT_EQ(sprite->spriteName(), "button - next");
  button->OnPress(false);
  RunFor(0.3f);
  EXPECT_EQ(sprite->spriteName(), "button - ok");
  button->SetIsEnabled(false);
  EXPECT_EQ(sprite->spriteName(), "button - close");
  button->SetIsEnabled(true);
  // The alternate set replaces the normal picture at once, without waiting for a press.
  button->SetAlts(true);
  EXPECT_EQ(sprite->spriteName(), "button - unlock");
}

TEST_F(MenuWidgetsTest, TheCursorIconWithoutAPictureOnlyMovesAndTheClickColliderSendsUpwards) {
  auto* image = MakeWith<engine::Image>("Cursor");
  image->SetAtlas("Ui");
  auto* cursor = image->gameObject().AddComponent<CursorIcon>();
  Step();
  ASSERT_EQ(CursorIcon::instance(), cursor);
  EXPECT_FALSE(cursor->enabled());
  // An unknown picture name leaves the component disabled, but the position is still applied.
  CursorIcon::Set("no such icon", engine::Vec3(740.0f, 410.0f, 0.0f));
  EXPECT_FALSE(cursor->enabled());
  // The given point is measured from a corner of the screen and the icon's position from its
  // centre, so half the screen is taken off. On a screen of 1280 by 720, (740, 410) would become
  // (100, 50).
  const engine::Vec2 half = world().System<engine::Screen>().size() / 2.0f;
  EXPECT_EQ(cursor->transform().localPosition(),
            engine::Vec3(740.0f - half.x, 410.0f - half.y, 0.0f));

  auto* parent = Make("Parent")->AddComponent<MessageProbe>();
  engine::GameObject* child = Make("Key7");
  child->transform().SetParent(&parent->transform());
  // The child has no receiver of its own, so the message climbs to the parent, carrying the
  // child's name as its text. Renaming such a key object therefore changes what the receiver is
  // told.
  child->AddComponent<UIClickCollider>()->OnClick();
  EXPECT_EQ(parent->names, std::vector<std::string>{"MoveCarat"});
  EXPECT_EQ(parent->lastText, "Key7");
}

}  // namespace
}  // namespace vorlane
