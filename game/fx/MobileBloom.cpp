/*
 * Adds a glow to the camera image: bright parts are drawn into a quarter-size target, blurred
 * across and down, then combined with the untouched source. Two targets take turns as input and
 * output, and the result always ends in tempRtB.
 */
#include "game/fx/MobileBloom.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(MobileBloom)

namespace {

// These numbers must follow the order of the passes in the effect's shader.
constexpr int PASS_COMBINE = 0;
constexpr int PASS_BRIGHT = 1;
constexpr int PASS_BLUR = 2;

// A quarter of the screen each way; made again when the screen's size changes.
void Fit(engine::RenderTarget& rt, const char* name, int w, int h) {
  // Whole-number division: 1920 by 1080 gives 480 by 270.
  const int qw = w / 4, qh = h / 4;
  if (rt.created && rt.width == qw && rt.height == qh) return;
  rt.name = name;
  rt.width = qw;
  rt.height = qh;
  rt.depthBits = 0;
  rt.Create();
}

}  // namespace

void MobileBloom::Read(engine::Fields& f) {
  AdjustableCameraEffect::Read(f);
  f.field("intensity", intensity)
      .field("threshhold", threshhold)
      .field("blurWidth", blurWidth)
      .field("extraBlurry", extraBlurry);
}

// The last value is scaled so that it times (1 - threshhold) equals intensity: 0.75 with a
// threshhold of 0.25 gives 1. From 1 upwards it is zero, which avoids dividing by zero or a
// negative.
engine::Vec4 MobileBloom::Parameter() const {
  const float w = threshhold < 1.0f ? intensity / (1.0f - threshhold) : 0.0f;
  return {0.0f, 0.0f, threshhold, w};
}

void MobileBloom::OnRenderImage(const engine::RenderTarget& source,
                                const engine::RenderTarget& destination) {
  auto& rs = world().System<engine::RenderSystem>();
  const int w = source.width, h = source.height;
  // A side under 4 pixels would make a quarter-size target of zero, so the image is copied
  // unchanged.
  if (w < 4 || h < 4) {
    rs.Blit(source, destination, nullptr, -1);
    return;
  }
  if (threshhold >= 1.0f && !warnedThreshold_) {
    warnedThreshold_ = true;
    world().log().Warningf("MobileBloom: threshold {} on '{}' leaves nothing to glow", threshhold,
                           gameObject().name());
  }
  Fit(tempRtA, "MobileBloom A", w, h);
  Fit(tempRtB, "MobileBloom B", w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  engine::Material& m = material();
  m.SetVector("_Parameter", Parameter());
  // Four diagonal offsets of 1.5 source pixels for the bright pass; the blur overwrites them, so
  // they are set anew each frame.
  m.SetVector("_OffsetsA", {1.5f / fw, 1.5f / fh, -1.5f / fw, 1.5f / fh});
  m.SetVector("_OffsetsB", {-1.5f / fw, -1.5f / fh, 1.5f / fw, -1.5f / fh});
  rs.Blit(source, tempRtB, &m, PASS_BRIGHT);
  // The 4 turns source pixels into quarter-size ones: at width 1920 and blurWidth 1, 1.5 * 4 /
  // 1920 equals 1.5 / 480.
  const float k = 4.0f * blurWidth;
  // Each round goes from B to A and back to B, so a second round blurs the first one's result.
  for (int round = 0; round < (extraBlurry ? 2 : 1); ++round) {
    m.SetVector("_OffsetsA", {1.5f * k / fw, 0.0f, -1.5f * k / fw, 0.0f});
    m.SetVector("_OffsetsB", {0.5f * k / fw, 0.0f, -0.5f * k / fw, 0.0f});
    rs.Blit(tempRtB, tempRtA, &m, PASS_BLUR);
    m.SetVector("_OffsetsA", {0.0f, 1.5f * k / fh, 0.0f, -1.5f * k / fh});
    m.SetVector("_OffsetsB", {0.0f, 0.5f * k / fh, 0.0f, -0.5f * k / fh});
    rs.Blit(tempRtA, tempRtB, &m, PASS_BLUR);
  }
  m.SetTexture("_Bloom", tempRtB.name);
  rs.Blit(source, destination, &m, PASS_COMBINE);
}

void MobileBloom::OnDisable() {
  tempRtA = {};
  tempRtB = {};
  AdjustableCameraEffect::OnDisable();
}

}  // namespace vorlane
