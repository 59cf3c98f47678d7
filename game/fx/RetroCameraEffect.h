#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/data/EnumNames.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioSource;
}

namespace vorlane {

// The retro television look of menus and pauses, on the main camera: static noise, scan
// lines, chromatic aberration, displacement waves, a vignette, noise and stretch at the bottom
// edge, radial distortion, random glitches with a sound, and gamma fades. It also draws the
// effects service's colour mode (black and white, the red of dying, the green of poison) as
// the pass before its own.
class RetroCameraEffect : public engine::ImageEffect {
  VORLANE_COMPONENT(RetroCameraEffect)

 public:
  static constexpr const char* SHADER = "Hidden/RetroCameraEffect";
  enum class GlitchDirections { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;
  void OnRenderImage(const engine::RenderTarget& source,
                     const engine::RenderTarget& destination) override;

  // A jolt of the picture by up to a quarter of `amount` in the glitch directions, with a
  // random glitch sound.
  virtual void Glitch(float amount);
  // Gamma from 0 up to 1, and from where it is down to 0, at `speed` per second of game time;
  // then the callback once.
  virtual void FadeIn(float speed, std::function<void()> callback = {});
  virtual void FadeOut(float speed, std::function<void()> callback = {});

  bool isFading() const { return isFading_; }
  const engine::Material& material() const { return material_; }

  bool useStaticNoise = true;
  std::string noiseTexture;
  float staticIntensity = 0.5f;
  GlitchDirections randomGlitches = GlitchDirections::Vertical;
  float glitchIntensity = 1.0f;
  int glitchFrequency = 10;
  bool useDisplacementWaves = true;
  float displacementAmplitude = 1.0f;
  float displacementFrequency = 100.0f;
  float displacementSpeed = 1.0f;
  bool useChromaticAberration = true;
  float chromaticAberration = 10.0f;
  bool useVignette = true;
  float vignette = 0.1f;
  bool useBottomNoise = true;
  float bottomHeight = 0.04f;
  float bottomIntensity = 1.0f;
  bool useBottomStretch = true;
  bool useRadialDistortion = true;
  float radialIntensity = 20.0f;
  float radialCurvature = 4.0f;
  float gammaScale = 1.0f;
  bool useScanlines = true;
  float scanlineSize = 512.0f;
  float scanlineIntensity = 0.5f;
  float glitchSoundVolume = 0.5f;
  std::vector<std::string> glitchSoundEffects;

 private:
  // The material's fixed parameters, as when the effect is made.
  void SetUpMaterial();
  void StartFade(float target, float rate, std::function<void()> callback);
  void ColourModePass(const engine::RenderTarget& source, const engine::RenderTarget& into);

  engine::Material material_{"RetroCameraEffect", SHADER};
  engine::Material colourMode_{"ColorMode", "Hidden/Tint"};
  bool materialReady_ = false;
  bool isFading_ = false;
  float gammaTarget_ = 1.0f;
  float gammaDelta_ = 0.0f;
  std::function<void()> callback_;
  engine::Ref<engine::AudioSource> audioSource_;
  // Its own dice: what a window draws must not change the game's draws.
  engine::Random random_{0x72657472u};
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::RetroCameraEffect::GlitchDirections, {"None", 0}, {"Vertical", 1},
                   {"Horizontal", 2}, {"Both", 3})
