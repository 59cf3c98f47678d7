#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Image;
class Label;
class ParticleSystem;
class TweenGroup;
class WidgetGroup;
}  // namespace engine

namespace vorlane {

// The full-screen layer shown while an area loads, while the game saves, and for story
// screens: timed lines that fade in and out one after the other. Its fades are in the
// overlay's tween group; its waits are on the game clock.
class LoadingScreen : public engine::Component {
  VORLANE_COMPONENT(LoadingScreen)

 public:
  static constexpr const char* TWEEN_GROUP = "Overlay";

  void Read(engine::Fields& f) override;
  void Awake() override;

  void Init();
  void Show(bool showBG);
  void Hide(std::function<void()> callback, float delay);
  void InitStoryScreen();
  void ShowStory(std::vector<std::string> text, std::function<void()> callback);
  void Disable();

  bool showingStory = false;
  std::function<void()> storyEndCallback;
  // Shown: from Show (or a story) until Disable.
  bool visible() const { return gameObject().activeSelf(); }
  const std::string& tipShown() const { return tipShown_; }
  int strIndex() const { return _strIndex; }

  std::vector<std::string> text;
  float textDisplayTime = 5.0f;
  float textSpacingTime = 2.0f;
  float fadeDuration = 0.2f;
  int framesPerSecond = 30;
  std::vector<std::string> _sprites;
  engine::Ref<engine::Image> _sprite, _bg;
  engine::Ref<engine::Label> _label, _dialogLabel;
  engine::Ref<engine::WidgetGroup> _root;
  engine::Ref<engine::ParticleSystem> particleRoot;
  engine::Ref<engine::Animator> _bgAnimator, loadingAnimator;
  float storyScreenDuration = 4.0f;
  float storyFadeDuration = 1.0f;
  float storyPauseDuration = 1.0f;
  float storyLongPauseDuration = 3.0f;
  int frames() const { return static_cast<int>(_sprites.size()); }

 private:
  engine::TweenGroup& Tweens();
  void FadeObject(engine::GameObject& go, float to, float duration, float delay = 0.0f,
                  std::function<void()> done = {}, bool scaled = false);
  void Play(engine::Animator* a, const char* state);
  engine::Routine UpdateLoadingScreen();
  void FadeInStory();
  void FadeOutStory();
  void MakeStoryCallback();

  bool _active = true;
  int _index = 0;
  int _strIndex = -1;
  int numStrings = 0;
  bool _showText = false;
  std::function<void()> hideAction_;
  std::vector<std::string> storyText;
  int storyTextIndex = 0;
  std::string tipShown_;
  int story_ = 0;
};

}  // namespace vorlane
