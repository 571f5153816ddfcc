// The fits compare costs that differ in their last bits, so the precision of each step and of each
// constant is part of the result.

#include "algo/color/calib/lab.h"

#include <cmath>

#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

// Below this share of white, lightness is a line instead of a cube root.
constexpr double kLinearEnd = 0.008856f;

constexpr double kPi = 3.1415925f;
constexpr double kDegrees6 = 0.1047197501;
constexpr double kDegrees30 = 0.5235987504;
constexpr double kDegrees63 = 1.0995573572;

// A colour whose squared chroma is below this has no hue.
constexpr double kGreyLimit = 1e-5f;

double Squared(double value) { return value * value; }
float Root(double value) { return std::sqrt(Single(value)); }
double Sine(double angle) { return Single(std::sin(double{Single(angle)})); }
double Cosine(double angle) { return Single(std::cos(double{Single(angle)})); }

float Mix(const Color& color, double red, double green, double blue) {
  return Single(red * color[0] + green * color[1] + blue * color[2]);
}

// From the cube roots of X, Y and Z as shares of white.
Lab FromRoots(double x, double y, double z) {
  return {Single(116 * y - 16), Single(500 * (x - y)), Single(200 * (y - z))};
}

// √(C⁷ / (C⁷ + 25⁷)), which rises from 0 for greys to 1 for strong colours.
float Strength(double chroma) {
  constexpr double kKnee = 6103515625.0f;
  const double square = chroma * chroma;
  const double power = Single(square * square * (square * chroma));
  return Root(power / (power + kKnee));
}

double SquaredChroma(const Lab& color) { return Squared(color.a) + Squared(color.b); }

// Chroma and hue after the a axis has been stretched.
struct Polar {
  Polar(const Lab& color, double stretch)
      : chroma(Root(Squared(stretch) * Squared(color.a) + Squared(color.b))) {
    if (SquaredChroma(color) < kGreyLimit) return;
    hue = Single(std::atan2(double{color.b}, double{Single(stretch * color.a)}));
    if (hue < 0) hue = Single(hue + 2 * kPi);
  }

  double chroma;
  double hue = 0;  // In radians.
};

// Of two hues, the short way round the circle.
struct HuePair {
  HuePair(const Polar& first, const Polar& second) {
    if (first.chroma * second.chroma < kGreyLimit) {
      mean = Single(first.hue + second.hue);
      return;
    }
    double turn = second.hue - first.hue;
    mean = Single((first.hue + second.hue) * 0.5);
    if (std::abs(turn) > kPi) {
      turn -= std::copysign(2 * kPi, turn);
      mean -= kPi;
    }
    difference = Single(turn);
    mean = Single(mean < 0 ? mean + 2 * kPi : mean);
  }

  double difference = 0;
  double mean;
};

// S_L
float LightnessScale(const Lab& first, const Lab& second) {
  const double offset = Squared(Single((double{first.l} + second.l) * 0.5) - 50.0);
  return Single(1 + 0.015f * offset / Root(offset + 20));
}

// S_H
float HueScale(double chroma, double hue) {
  const double t =
      Single(1 - 0.17f * Cosine(hue - kDegrees30) + 0.24f * Cosine(2 * hue) +
             0.32f * Cosine(3 * hue + kDegrees6) - 0.20f * Cosine(4 * hue - kDegrees63));
  return Single(1 + 0.015f * chroma * t);
}

// R_T, which couples chroma and hue among the blues around 275°.
double Rotation(double chroma, double hue) {
  const double degrees = Single(hue * 180 / kPi);
  const double nearness = Single(std::exp(-Squared((degrees - 275) * 0.04f)));
  return Single(-Sine(2 * Single(kDegrees30 * nearness)) * (2 * Strength(chroma)));
}

}  // namespace

Lab ZrqColorRgbToLab(const Color& color) {
  const auto root = [](double share) {
    return Single(share > kLinearEnd ? std::pow(share, double{0.333333f})
                                     : 7.787f * share + 16.0f / 116);
  };
  return FromRoots(root(Mix(color, 0.412453f, 0.35758f, 0.180423f) / 0.950456f),
                   root(Mix(color, 0.212671f, 0.71516f, 0.072169f)),
                   root(Mix(color, 0.019334f, 0.119193f, 0.950227f) / 1.088754f));
}

Lab ZrqColorCcmRgbToLab(const Color& color) {
  const auto root = [](double share) {
    return share > kLinearEnd ? Single(std::pow(share, double{0.333f}))
                              : Single(7787 * share + 138) / 1000;
  };
  return FromRoots(root(Mix(color, 4124, 3576, 1805) / 100 / 95.047f),
                   root(Mix(color, 2126, 7152, 722) / 100 / 100),
                   root(Mix(color, 193, 1192, 9505) / 100 / 108.883f));
}

float ZrqCiede2000(const Lab& first, const Lab& second, Lightness lightness) {
  const float plainChroma = (Root(SquaredChroma(first)) + Root(SquaredChroma(second))) / 2;
  const float stretch = 1 + (1 - Strength(plainChroma)) / 2;
  const Polar from(first, stretch), to(second, stretch);
  const HuePair hues(from, to);
  const float chroma = Single((from.chroma + to.chroma) * 0.5);

  const float dL = lightness == Lightness::kCounted ? second.l - first.l : 0;
  const float dC = Single(to.chroma - from.chroma);
  const float dH = Single(2 * Root(from.chroma * to.chroma) * Sine(hues.difference * 0.5));
  const float sL = LightnessScale(first, second);
  const float sC = Single(1 + 0.045f * double{chroma});
  const float sH = HueScale(chroma, hues.mean);

  const auto term = [](float ratio) { return double{ratio * ratio}; };
  const float sum = Single(term(dL / sL) + term(dC / sC) + term(dH / sH) +
                           Rotation(chroma, hues.mean) * dC * dH / sC / sH);
  return sum > 0 ? std::sqrt(sum) : 0;
}

}  // namespace zrq::color
