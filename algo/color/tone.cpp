// The precision of each step is part of the result. All constants are single-precision values.

#include "algo/color/tone.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

constexpr double kSrgbSlope = 12.92f;
constexpr double kSrgbGain = 1.055f;
constexpr double kSrgbOffset = 0.055f;
constexpr double kSrgbLinearEnd = 0.0031308f;
constexpr double kSrgbEncodedEnd = 0.04045f;
constexpr float kSrgbExponent = 2.4f;
constexpr float kSrgbInverseExponent = static_cast<float>(1 / 2.4);

double Power(double base, double exponent) { return static_cast<float>(std::pow(base, exponent)); }

// The level for x, which runs from 0 to 1.
double Level(const ZRQ_COLOR_GAMMA& gamma, double x, int max) {
  switch (gamma.type) {
    case kGammaValue:
      return Power(x, gamma.direction == kGammaInverse ? 1 / gamma.value : gamma.value) * max;
    case kGammaSrgbEncode:
      if (x < kSrgbLinearEnd) return x * kSrgbSlope * max;
      return (Power(x, kSrgbInverseExponent) * kSrgbGain - kSrgbOffset) * max;
    case kGammaSrgbDecode: return DecodeSrgb(x, max);
    default: return x * max;
  }
}

// Where a curve passes `level`, on its way from `from` at i to `from + rise` at i + 1.
int InverseLevel(int level, int i, int from, int rise, ToneRounding rounding) {
  constexpr double kRiseBias = 0.01f;
  const double between = (level - from) / (rise + kRiseBias) + i + 0.5;
  if (rounding == ToneRounding::kMatrixFit) return level <= 1 ? level : static_cast<int>(between);
  return rise == 0 ? i : level <= 1 ? level : static_cast<int>(static_cast<float>(between));
}

using Coverage = std::bitset<kMaxToneEntries>;

// Each stretch of the curve that does not fall gives the entries of the levels that it passes. Of
// two stretches the later holds.
Coverage InvertStretches(const uint16_t* curve, int max, uint16_t* table, ToneRounding rounding) {
  Coverage covered;
  for (int i = 0; i < max; ++i) {
    const int from = curve[i];
    const int rise = curve[i + 1] - from;
    for (int level = from; level <= std::min(from + rise, max); ++level) {
      table[level] = InverseLevel(level, i, from, rise, rounding);
      covered[level] = true;
    }
  }
  return covered;
}

// Below the covered entries lies 0 and above them full scale; a gap repeats the entry before it.
bool InvertCurve(const uint16_t* curve, int max, uint16_t* table, ToneRounding rounding) {
  const Coverage covered = InvertStretches(curve, max, table, rounding);
  if (covered.none()) return false;
  int highest = max;
  for (; !covered[highest]; --highest) table[highest] = max;
  for (int level = 0; level < highest; ++level) {
    if (!covered[level]) table[level] = level == 0 ? 0 : table[level - 1];
  }
  return true;
}

}  // namespace

double DecodeSrgb(double level, int scale) {
  if (level < kSrgbEncodedEnd) return level * scale / kSrgbSlope;
  return Power(static_cast<float>((level + kSrgbOffset) / kSrgbGain), kSrgbExponent) * scale;
}

bool BuildToneTable(const ZRQ_COLOR_GAMMA& gamma, int bits, uint16_t* table,
                    ToneRounding rounding) {
  const int max = (1 << bits) - 1;
  if (gamma.type == kGammaCurve) {
    if (gamma.direction == kGammaInverse) return InvertCurve(gamma.curve, max, table, rounding);
    std::copy_n(gamma.curve, max + 1, table);
    return true;
  }
  const auto step = static_cast<float>(1.0 / max);
  const double half = rounding == ToneRounding::kMatrixFit && gamma.type == kGammaValue ? 0 : 0.5;
  for (int i = 0; i <= max; ++i) {
    table[i] = TruncateToSample(Level(gamma, static_cast<float>(i) * step, max) + half, max);
  }
  return true;
}

bool BuildLinearTable(ZRQ_COLOR_GAMMA gamma, int bits, uint16_t* table, ToneRounding rounding) {
  gamma.direction = kGammaInverse;
  if (gamma.type == kGammaSrgbEncode) gamma.type = kGammaSrgbDecode;
  return BuildToneTable(gamma, bits, table, rounding);
}

std::optional<const uint16_t*> ToneCache::TableFor(const ZRQ_COLOR_GAMMA& gamma, int bits) {
  if (gamma.type == kGammaNone || (gamma.type == kGammaValue && gamma.value == 1)) return nullptr;
  const bool isCurve = gamma.type == kGammaCurve;
  if (isCurve && gamma.direction == kGammaForward) return gamma.curve;

  const Source wanted{gamma.type, gamma.direction, bits, gamma.value};
  const int curveEntries = isCurve ? 1 << bits : 0;
  if (source == wanted && std::equal(curve, curve + curveEntries, gamma.curve)) return table;
  if (!BuildToneTable(gamma, bits, table)) return std::nullopt;
  std::copy_n(gamma.curve, curveEntries, curve);
  source = wanted;
  return table;
}

}  // namespace zrq::color
