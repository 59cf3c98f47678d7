/*
 * Converts colours between floats, hex text and hue, saturation and value, and blends them. Text
 * goes through whole bytes, so a round trip keeps only 256 steps a channel. Both hue conversions
 * split the colour circle into six sectors, with red at 0, green at 2 and blue at 4.
 */
#include "engine/base/Color.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"

namespace engine {

const Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
const Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
const Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
const Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
const Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// The original engine's yellow, not pure (1, 1, 0).
const Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
const Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
const Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
const Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

namespace {

int ToByte(float c) {
  // Clamping first keeps the result within two hex digits: 0.5 gives 127.5, which rounds to 128
  // and is written "80".
  return mathf::RoundToInt(mathf::Clamp01(c) * 255.0f);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color Color::FromBytes(int r, int g, int b, int a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string Color::ToHex() const {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  for (float c : {r, g, b}) {
    int v = ToByte(c);
    out += DIGITS[v >> 4];
    out += DIGITS[v & 15];
  }
  return out;
}

bool Color::FromHex(std::string_view text, Color& out) {
  if (text.size() != 6 && text.size() != 8) return false;
  // Six digits fill only the first three channels, so alpha keeps this 1.
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = (hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  // Repeat can return 1 itself for a tiny negative hue, which makes the sector 6; the min below
  // keeps it in the last case, where f = 1 gives red, the same as hue 0.
  float sector = mathf::Repeat(h, 1.0f) * 6.0f;
  int i = std::min(static_cast<int>(sector), 5);
  float f = sector - static_cast<float>(i);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  // Hue 0.25 with s and v at 1 gives sector 1.5, so i = 1, f = 0.5, p = 0, q = 0.5 and the colour
  // (0.5, 1, 0).
  switch (i) {
    case 0:
      return {v, t, p, 1.0f};
    case 1:
      return {q, v, p, 1.0f};
    case 2:
      return {p, v, t, 1.0f};
    case 3:
      return {p, q, v, 1.0f};
    case 4:
      return {t, p, v, 1.0f};
    default:
      return {v, p, q, 1.0f};
  }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float hi = std::max({c.r, c.g, c.b});
  float lo = std::min({c.r, c.g, c.b});
  float range = hi - lo;
  v = hi;
  s = hi > 0.0f ? range / hi : 0.0f;
  // Greys have no hue, and the divisions by range below need it above zero.
  if (range <= 0.0f) {
    h = 0.0f;
    return;
  }
  float sector;
  if (hi == c.r) {
    // Negative when blue exceeds green: (1, 0, 0.5) gives -0.5, and Repeat turns -0.083 into about
    // 0.917.
    sector = (c.g - c.b) / range;
  } else if (hi == c.g) {
    sector = 2.0f + (c.b - c.r) / range;
  } else {
    sector = 4.0f + (c.r - c.g) / range;
  }
  h = mathf::Repeat(sector / 6.0f, 1.0f);
  if (h >= 1.0f) h = 0.0f;
}

Color Lerp(const Color& a, const Color& b, float t) {
  return LerpUnclamped(a, b, mathf::Clamp01(t));
}

Color LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace engine
