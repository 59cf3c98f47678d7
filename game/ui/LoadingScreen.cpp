/*
 * Drives a full-screen overlay with two uses: a loading display with changing tips, and a story
 * told one line at a time. Show starts the tip loop; Hide fades the root out and ends in Disable,
 * which runs the caller's callback. ShowStory leads to FadeInStory and FadeOutStory, which follow
 * each other through delayed calls until the lines run out and MakeStoryCallback ends the story.
 * The tip loop runs while _active is set, and story_ numbers the stories so that waits left from
 * an earlier one do nothing. Tips appear only if Init has counted them.
 */
#include "game/ui/LoadingScreen.h"

#include <algorithm>
#include <cctype>

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LoadingScreen)

void LoadingScreen::Read(engine::Fields& f) {
  f.field("text", text)
      .field("textDisplayTime", textDisplayTime)
      .field("textSpacingTime", textSpacingTime)
      .field("fadeDuration", fadeDuration)
      .field("framesPerSecond", framesPerSecond)
      .field("sprites", _sprites)
      .ref("sprite", _sprite)
      .ref("bg", _bg)
      .ref("label", _label)
      .ref("dialogLabel", _dialogLabel)
      .ref("root", _root)
      .ref("particleRoot", particleRoot)
      .field("storyScreenDuration", storyScreenDuration)
      .field("storyFadeDuration", storyFadeDuration)
      .field("storyPauseDuration", storyPauseDuration)
      .field("storyLongPauseDuration", storyLongPauseDuration);
}

// An animator that is already set is kept. The overlay then turns its own object off, so it stays
// hidden until Show, Hide or a story turns it on.
void LoadingScreen::Awake() {
  if (!_bgAnimator) _bgAnimator = GetComponent<engine::Animator>();
  if (!loadingAnimator && _sprite) loadingAnimator = _sprite->GetComponent<engine::Animator>();
  gameObject().SetActive(false);
}

engine::TweenGroup& LoadingScreen::Tweens() {
  return world().System<engine::Tweens>().Group(TWEEN_GROUP);
}

// When the group gives no tween, done runs at once and without the delay, so a chain of steps that
// waits for this fade still goes on.
void LoadingScreen::FadeObject(engine::GameObject& go, float to, float duration, float delay,
                               std::function<void()> done, bool scaled) {
  auto t = Tweens().Alpha(go, to, duration);
  if (!t) {
    if (done) done();
    return;
  }
  t->SetDelay(delay).SetTimeBase(scaled ? engine::TimeBase::Scaled : engine::TimeBase::GameClock);
  if (done) t->OnComplete(std::move(done));
}

void LoadingScreen::Play(engine::Animator* a, const char* state) {
  if (a) a->Play(state);
}

void LoadingScreen::Init() {
  // The count is taken once: after a change to text, Init must run again, or the tip loop would
  // draw from the old count.
  numStrings = static_cast<int>(text.size());
  _showText = numStrings > 0;
}

void LoadingScreen::Show(bool showBG) {
  if (_root) _root->gameObject().SetActive(true);
  if (auto* g = GetComponent<engine::WidgetGroup>()) g->alpha = 1.0f;
  world().log().Info("SHOW LOADING SCREEN!");
  if (_dialogLabel) _dialogLabel->SetEnabled(false);
  gameObject().SetActive(true);
  if (_sprite) _sprite->SetEnabled(true);
  Play(loadingAnimator.Get(), "loading");
  // With the background, the root fades in after a delay of 0.5. Without it the root is opaque at
  // once and the sprite takes half the time, 0.1 for a fadeDuration of 0.2.
  if (showBG) {
    if (_label) {
      _label->SetEnabled(true);
      _label->SetAlpha(1.0f);
    }
    if (_sprite) FadeObject(_sprite->gameObject(), 1.0f, fadeDuration);
    if (_root) FadeObject(_root->gameObject(), 1.0f, fadeDuration, 0.5f);
    Play(_bgAnimator.Get(), "Basic Fade-in");
  } else {
    if (_root) _root->alpha = 1.0f;
    if (_sprite) FadeObject(_sprite->gameObject(), 1.0f, fadeDuration * 0.5f);
    if (_label) _label->SetEnabled(false);
  }
  _index = 0;
  // FadeInStory clears this flag; without setting it again the loop started below would end at its
  // first check.
  _active = true;
  if (_bg) _bg->gameObject().SetActive(showBG);
  if (_sprite && !_sprites.empty()) _sprite->SetSpriteName(_sprites.front());
  // Ends the loop of an earlier Show, so that two loops don't write to the same label.
  StopRoutine("UpdateLoadingScreen");
  StartRoutine(UpdateLoadingScreen(), "UpdateLoadingScreen");
}

void LoadingScreen::Hide(std::function<void()> callback, float delay) {
  gameObject().SetActive(true);
  world().log().Info("HIDE LOADING!");
  // Held until Disable runs it; another Hide before then replaces it.
  hideAction_ = std::move(callback);
  Manager::CallLater(
      *this,
      [this] {
        if (!_root) {
          Disable();
          return;
        }
        FadeObject(_root->gameObject(), 0.0f, fadeDuration, 0.0f, [this] { Disable(); });
      },
      delay);
}

void LoadingScreen::Disable() {
  gameObject().SetActive(false);
  if (particleRoot) particleRoot->Stop();
  Play(_bgAnimator.Get(), "Basic Fade-out");
  if (hideAction_) {
    // Moved out and cleared before the call, so the action may itself call Hide with a new
    // callback without that one being wiped.
    auto action = std::move(hideAction_);
    hideAction_ = nullptr;
    action();
  }
}

void LoadingScreen::InitStoryScreen() {
  if (_dialogLabel) _dialogLabel->SetEnabled(false);
  if (_sprite) _sprite->SetEnabled(false);
  if (_root) _root->gameObject().SetActive(true);
  _active = true;
  world().log().Info("INIT STORY");
  if (auto* g = GetComponent<engine::WidgetGroup>()) g->alpha = 1.0f;
  if (particleRoot) particleRoot->Play();
  gameObject().SetActive(true);
  // The fade below must start from invisible, whatever alpha an earlier fade or Show left behind.
  if (_root) _root->alpha = 0.0f;
  if (_label) _label->SetEnabled(false);
  if (_root) FadeObject(_root->gameObject(), 1.0f, fadeDuration, 0.5f);
  Play(_bgAnimator.Get(), "Basic Fade-in");
  if (_bg) _bg->gameObject().SetActive(true);
}

// With the default times and the game at normal speed, two lines take 3 + (1 + 4 + 1) + 1 + (1 + 4
// + 1) + 3 = 19 seconds from here to the callback.
void LoadingScreen::ShowStory(std::vector<std::string> lines, std::function<void()> callback) {
  showingStory = true;
  world().log().Info("ShowStory");
  gameObject().SetActive(true);
  if (particleRoot) particleRoot->Play();
  Play(_bgAnimator.Get(), "Basic Fade-in");
  // Must come before the fades below: they join the same group and would be killed with the old
  // ones.
  Tweens().KillAll();
  if (_label) FadeObject(_label->gameObject(), 0.0f, fadeDuration);
  if (_sprite) FadeObject(_sprite->gameObject(), 0.0f, fadeDuration);
  if (_root) FadeObject(_root->gameObject(), 1.0f, fadeDuration);
  Play(loadingAnimator.Get(), "empty");
  storyText = std::move(lines);
  storyTextIndex = 0;
  storyEndCallback = std::move(callback);
  // Each delayed step keeps the number it started with. If story 2 begins while a wait of story 1
  // is running, that wait finds 1 against 2 and stops.
  const int story = ++story_;
  if (storyText.empty()) {
    // Nothing to tell: the story ends at once.
    MakeStoryCallback();
    return;
  }
  // The first line is put in place fully transparent, because FadeInStory changes only the alpha,
  // not the text.
  if (_dialogLabel) {
    _dialogLabel->SetText(storyText.front());
    _dialogLabel->SetAlpha(0.0f);
    _dialogLabel->SetEnabled(true);
  }
  Manager::CallLater(
      *this,
      [this, story] {
        if (story == story_) FadeInStory();
      },
      storyLongPauseDuration);
}

void LoadingScreen::FadeInStory() {
  // The tip loop leaves at its next check, so tips stop once the first line appears.
  _active = false;
  const int story = story_;
  auto next = [this, story] {
    Manager::CallLater(
        *this,
        [this, story] {
          if (story == story_) FadeOutStory();
        },
        storyScreenDuration);
  };
  // Without a label the waits still run, so the story's callback comes at its end all the same.
  if (!_dialogLabel) {
    next();
    return;
  }
  FadeObject(_dialogLabel->gameObject(), 0.9f, storyFadeDuration, 0.0f, next, true);
}

void LoadingScreen::FadeOutStory() {
  const int story = story_;
  auto done = [this, story] {
    if (story != story_) return;
    ++storyTextIndex;
    // With two lines the index goes from 0 to 1 and the second line follows; then it reaches 2,
    // and the long pause leads to the end.
    if (storyTextIndex >= static_cast<int>(storyText.size())) {
      Manager::CallLater(
          *this,
          [this, story] {
            if (story == story_) MakeStoryCallback();
          },
          storyLongPauseDuration);
      return;
    }
    if (_dialogLabel) _dialogLabel->SetText(storyText[static_cast<size_t>(storyTextIndex)]);
    Manager::CallLater(
        *this,
        [this, story] {
          if (story == story_) FadeInStory();
        },
        storyPauseDuration);
  };
  if (!_dialogLabel) {
    done();
    return;
  }
  FadeObject(_dialogLabel->gameObject(), 0.0f, storyFadeDuration, 0.0f, done, true);
}

void LoadingScreen::MakeStoryCallback() {
  if (storyEndCallback) {
    auto cb = std::move(storyEndCallback);
    storyEndCallback = nullptr;
    cb();
  }
  Play(_bgAnimator.Get(), "Basic Fade-out");
  if (_root) {
    engine::Ref<engine::WidgetGroup> root = _root;
    FadeObject(_root->gameObject(), 0.0f, fadeDuration, 0.0f, [this] {
      // A story started while the root fades sets showingStory again, and its object must stay on.
      if (showingStory) return;
      gameObject().SetActive(false);
    });
  } else {
    gameObject().SetActive(false);
  }
  if (particleRoot) particleRoot->Stop();
  showingStory = false;
}

engine::Routine LoadingScreen::UpdateLoadingScreen() {
  // Starting with the full spacing time lets the first tip appear in the first pass instead of
  // after a gap.
  float timer = textSpacingTime;
  bool shown = false;
  while (_active) {
    if (_showText) {
      if (shown && timer >= textDisplayTime) {
        if (_label) _label->SetText("");
        tipShown_.clear();
        shown = false;
        timer = 0.0f;
      } else if (!shown && timer >= textSpacingTime) {
        int i = numStrings > 1 ? world().random().Range(0, numStrings - 1) : 0;
        if (i == _strIndex && numStrings > 1) ++i;
        _strIndex = i;
        std::string tip = text[static_cast<size_t>(i)];
        // The unsigned char parameter matters: toupper is undefined for the negative values a
        // plain char can hold.
        std::transform(tip.begin(), tip.end(), tip.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        tipShown_ = tip;
        if (_label) _label->SetText(tip);
        _strIndex = i + 1 < numStrings - 1 ? i + 1 : 0;
        shown = true;
        timer = 0.0f;
      }
    }
    co_await engine::NextFrame{};
    // Unscaled time keeps the tips changing while the game's time scale is zero.
    timer += world().time().unscaledDeltaTime();
  }
}

}  // namespace vorlane
