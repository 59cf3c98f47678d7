/*
 * Draws the camera's image through the retro material, after a colour pass when the effects
 * manager's mode is not Normal. OnRenderImage refreshes the material for each image, and the
 * material itself carries state from one image to the next: the vertical noise offset, and the
 * picture offset that Glitch sets and later images wear down. Update moves gammaScale during a
 * fade, and the next retro image hands it to the shader.
 */
#include "game/fx/RetroCameraEffect.h"

#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/FXManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RetroCameraEffect)

namespace {

// One image in 15 gets a stronger displacement while glitches are on.
constexpr int DISPLACEMENT_JOLT_ODDS = 15;
// A glitch comes one image in (200 - glitchFrequency).
constexpr int GLITCH_ODDS_BASE = 200;

}  // namespace

void RetroCameraEffect::Read(engine::Fields& f) {
  f.field("useStaticNoise", useStaticNoise)
      .field("noiseTexture", noiseTexture)
      .field("staticIntensity", staticIntensity)
      .field("randomGlitches", randomGlitches)
      .field("glitchIntensity", glitchIntensity)
      .field("glitchFrequency", glitchFrequency)
      .field("useDisplacementWaves", useDisplacementWaves)
      .field("displacementAmplitude", displacementAmplitude)
      .field("displacementFrequency", displacementFrequency)
      .field("displacementSpeed", displacementSpeed)
      .field("useChromaticAberration", useChromaticAberration)
      .field("chromaticAberration", chromaticAberration)
      .field("useVignette", useVignette)
      .field("vignette", vignette)
      .field("useBottomNoise", useBottomNoise)
      .field("bottomHeight", bottomHeight)
      .field("bottomIntensity", bottomIntensity)
      .field("useBottomStretch", useBottomStretch)
      .field("useRadialDistortion", useRadialDistortion)
      .field("radialIntensity", radialIntensity)
      .field("radialCurvature", radialCurvature)
      .field("gammaScale", gammaScale)
      .field("useScanlines", useScanlines)
      .field("scanlineSize", scanlineSize)
      .field("scanlineIntensity", scanlineIntensity)
      .field("glitchSoundVolume", glitchSoundVolume)
      .field("glitchSoundEffects", glitchSoundEffects);
}

void RetroCameraEffect::Awake() {
  SetUpMaterial();
  audioSource_.Reset(GetComponent<engine::AudioSource>());
}

// Displacement amplitude is kept in thousandths, so a setting of 1 reaches the shader as 0.001.
// The noise texture and the displacement frequency and speed are handed over only here, so a later
// change to those fields does not show by itself.
void RetroCameraEffect::SetUpMaterial() {
  material_.SetTexture("_SecondaryTex", noiseTexture);
  material_.SetFloat("_OffsetPosY", 0.0f);
  material_.SetFloat("_DisplacementAmplitude", displacementAmplitude / 1000.0f);
  material_.SetFloat("_DisplacementFrequency", displacementFrequency);
  material_.SetFloat("_DisplacementSpeed", displacementSpeed);
  materialReady_ = true;
}

void RetroCameraEffect::Glitch(float amount) {
  auto& rnd = random_;
  if (engine::AudioSource* a = audioSource_.Get()) {
    // Worked out anew for each glitch, so a change in the user's volumes is heard from the next
    // one on. With all three at 0.5 the source plays at 0.125.
    a->SetVolume(Settings::soundFxVolume() * Settings::masterVolume() * glitchSoundVolume);
    if (!glitchSoundEffects.empty()) {
      const std::string& name = glitchSoundEffects[static_cast<size_t>(
          rnd.Range(0, static_cast<int>(glitchSoundEffects.size())))];
      if (const engine::AudioClip* clip = engine::AudioClip::Find(name)) a->PlayOneShot(clip);
    }
  }
  const bool horizontal =
      randomGlitches == GlitchDirections::Horizontal || randomGlitches == GlitchDirections::Both;
  const bool vertical =
      randomGlitches == GlitchDirections::Vertical || randomGlitches == GlitchDirections::Both;
  // An amount of 1 moves the picture by up to 0.25 either way on each enabled axis, and the other
  // axis is put back to 0. The aberration is drawn between the set value and 2.5 times it, so 10
  // to 25 for a setting of 10.
  const float reach = 0.25f * amount;
  const float x = horizontal ? rnd.Range(-reach, reach) : 0.0f;
  const float y = vertical ? rnd.Range(-reach, reach) : 0.0f;
  material_.SetVector("_OffsetPos", {x, y, 0.0f, 0.0f});
  material_.SetFloat("_ChromaticAberration",
                     rnd.Range(chromaticAberration, chromaticAberration * amount * 2.5f));
}

void RetroCameraEffect::FadeIn(float speed, std::function<void()> callback) {
  gammaScale = 0.0f;
  StartFade(1.0f, speed, std::move(callback));
}

void RetroCameraEffect::FadeOut(float speed, std::function<void()> callback) {
  StartFade(0.0f, -speed, std::move(callback));
}

// A fade started while another is running takes its place, and the earlier fade's callback is
// dropped without being called.
void RetroCameraEffect::StartFade(float target, float rate, std::function<void()> callback) {
  gammaTarget_ = target;
  gammaDelta_ = rate;
  callback_ = std::move(callback);
  isFading_ = true;
}

void RetroCameraEffect::Update() {
  if (!isFading_) return;
  // Game time drives the fade, so it stands still while the frame time is 0. At a speed of 2, a
  // fade from 0 to 1 takes half a second.
  gammaScale += gammaDelta_ * world().time().deltaTime();
  // A rate of 0 never arrives: it stops where it stands.
  const bool passed = gammaDelta_ > 0.0f   ? gammaScale >= gammaTarget_
                      : gammaDelta_ < 0.0f ? gammaScale <= gammaTarget_
                                           : true;
  if (!passed) return;
  isFading_ = false;
  // The last step can overshoot: 0.99 plus a step of 0.03 gives 1.02, which is put back to 1 here.
  gammaScale = gammaTarget_;
  // The flag and the stored callback are both cleared before the call, so the callback may start a
  // new fade itself without that fade's state being overwritten afterwards.
  if (auto cb = std::exchange(callback_, nullptr)) cb();
}

// Meant for modes other than Normal, and OnRenderImage checks this before calling: Normal would
// fall through to the green tint here. One material serves every mode, and its shader is changed
// only when the mode needs the other one.
void RetroCameraEffect::ColourModePass(const engine::RenderTarget& source,
                                       const engine::RenderTarget& into) {
  const FXManager* fx = Manager::fx();
  const FXManager::ColorMode mode = fx ? fx->mode() : FXManager::ColorMode::Normal;
  const std::string_view shader =
      mode == FXManager::ColorMode::BlackAndWhite ? "Hidden/Grayscale" : "Hidden/Tint";
  if (colourMode_.shader() != shader) colourMode_.SetShader(std::string(shader));
  colourMode_.SetColor(mode == FXManager::ColorMode::RedHue
                           ? engine::Color{1.0f, 0.45f, 0.45f, 1.0f}
                           : engine::Color{0.55f, 1.0f, 0.55f, 1.0f});
  colourMode_.SetFloat("_Amount", 1.0f);
  world().System<engine::RenderSystem>().Blit(source, into, &colourMode_, 0);
}

void RetroCameraEffect::OnRenderImage(const engine::RenderTarget& source,
                                      const engine::RenderTarget& destination) {
  auto& rs = world().System<engine::RenderSystem>();
  const FXManager* fx = Manager::fx();
  const bool colour = fx && fx->mode() != FXManager::ColorMode::Normal;
  const bool retro = world().System<engine::ShaderGlobals>().IsSupported(SHADER);
  // Without the retro shader the glitches and gamma are skipped too. A fade still runs in Update
  // and calls its callback, but the picture does not show it.
  if (!retro) {
    if (colour)
      ColourModePass(source, destination);
    else
      rs.Blit(source, destination, nullptr, -1);
    return;
  }
  const engine::RenderTarget* from = &source;
  // Declared outside the branch because `from` may point at it until the final Blit.
  engine::RenderTarget between;
  if (colour) {
    between = rs.GetTemporary(source.width, source.height);
    ColourModePass(source, between);
    from = &between;
  }
  if (!materialReady_) SetUpMaterial();
  auto& rnd = random_;
  engine::Material& m = material_;
  m.SetFloat("_OffsetNoiseX", rnd.value());
  // The vertical offset wanders by at most 0.05 from the previous image's value, which is read
  // back from the material, while the horizontal one is drawn afresh.
  m.SetFloat("_OffsetNoiseY", m.GetFloat("_OffsetNoiseY") + rnd.Range(-0.05f, 0.05f));
  const bool glitches = randomGlitches != GlitchDirections::None;
  if (glitches) {
    // With an amplitude of 1, a jolted image draws from 0 to 0.01 and an ordinary one uses 0.001,
    // which also undoes the jolt of the image before.
    const bool jolt = rnd.Range(0, DISPLACEMENT_JOLT_ODDS) == 0;
    m.SetFloat("_DisplacementAmplitude", jolt ? rnd.Range(0.0f, displacementAmplitude * 10.0f / 1000.0f)
                                              : displacementAmplitude / 1000.0f);
  }
  // The jolt of the last glitch dies away.
  const engine::Vec4 offset = m.GetVector("_OffsetPos");
  // Takes a random share of what is left, so the offset shrinks towards 0 without changing sides:
  // 0.2 becomes something from 0 to 0.2, and -0.2 something from -0.2 to 0.
  const auto decay = [&](float v) {
    return v > 0.0f ? v - rnd.Range(0.0f, v) : v < 0.0f ? v + rnd.Range(0.0f, -v) : 0.0f;
  };
  m.SetVector("_OffsetPos", {decay(offset.x), decay(offset.y), 0.0f, 0.0f});
  // Decided after the decay, so a new glitch shows its full offset on its own image. A
  // glitchFrequency of 10 gives one image in 190; the frequency must stay below 200 to keep the
  // bound positive.
  const bool glitched = glitches && rnd.Range(0, GLITCH_ODDS_BASE - glitchFrequency) == 0;
  if (glitched) Glitch(glitchIntensity);

  // Switches and the values below are copied from the fields for each image, so changing one takes
  // effect on the next image drawn.
  m.SetKeyword("NOISE_ON", useStaticNoise);
  m.SetKeyword("CHROMATIC_ON", useChromaticAberration);
  m.SetKeyword("DISPLACEMENT_ON", useDisplacementWaves);
  m.SetKeyword("VIGNETTE_ON", useVignette);
  m.SetKeyword("NOISE_BOTTOM_ON", useBottomNoise);
  m.SetKeyword("BOTTOM_STRETCH_ON", useBottomStretch);
  m.SetKeyword("RADIAL_DISTORTION_ON", useRadialDistortion);
  m.SetKeyword("SCANLINES_ON", useScanlines);

  m.SetFloat("_StaticIntensity", staticIntensity);
  // A glitch's raised aberration shows on its own image; the next falls back to the set one.
  if (!glitched) m.SetFloat("_ChromaticAberration", chromaticAberration);
  m.SetFloat("_Vignette", vignette);
  m.SetFloat("_NoiseBottomHeight", bottomHeight);
  m.SetFloat("_NoiseBottomIntensity", bottomIntensity);
  m.SetFloat("_RadialDistortion", radialIntensity * 0.01f);
  m.SetFloat("_RadialDistortionCurvature", radialCurvature);
  m.SetFloat("_ScanlineSize", scanlineSize);
  // Inverted for the shader: an intensity of 0 gives 1.34, 0.5 gives 0.67 and 1 gives 0.
  m.SetFloat("_ScanlineIntensity", (1.0f - scanlineIntensity) * 1.34f);
  m.SetFloat("_Gamma", gammaScale);
  rs.Blit(*from, destination, &m, 0);
}

}  // namespace vorlane
