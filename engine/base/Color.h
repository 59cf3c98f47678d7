#pragma once

#include <string>
#include <string_view>

namespace engine {

// RGBA in floats, usually 0..1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // Components on a 0..255 scale.
  static Color FromBytes(int r, int g, int b, int a = 255);

  // "rrggbb" in lower case, each channel clamped to 0..1 and rounded to the nearest of 0..255
  // (halves to even). Alpha is left out.
  std::string ToHex() const;
  // Reads "rrggbb" (alpha 1) or "rrggbbaa", either case. On anything else returns false and
  // leaves out alone.
  static bool FromHex(std::string_view text, Color& out);

  // Hue, saturation and value all in 0..1; alpha 1.
  static Color HSVToRGB(float h, float s, float v);
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);

  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
  Color operator/(float f) const { return {r / f, g / f, b / f, a / f}; }
  bool operator==(const Color&) const = default;
};

inline Color operator*(float f, const Color& c) {
  return c * f;
}

// Component-wise, t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);
Color LerpUnclamped(const Color& a, const Color& b, float t);

}  // namespace engine
