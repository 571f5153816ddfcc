// The six-axis adjustment. A colour is grey, plus some of one primary, plus some of one secondary.
// Each of the two axes changes the channels in proportion to its amount.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "algo/color/color.h"
#include "algo/color/pixels.h"

namespace zrq::color {

// A channel changes by amount × (pale × (1 - Saturation) + turn × Tonal).
struct AxisEffect {
  int pale, turn;
};

// By axis and channel.
inline constexpr AxisEffect kAxisEffects[6][3] = {
    {{0, 0}, {1, -1}, {1, 1}},  // Red turns toward magenta,
    {{1, 1}, {0, 0}, {1, -1}},  // green toward yellow,
    {{1, -1}, {1, 1}, {0, 0}},  // blue toward cyan,
    {{1, 0}, {0, 1}, {0, -1}},  // cyan toward green,
    {{0, -1}, {1, 0}, {0, 1}},  // magenta toward blue,
    {{0, 1}, {0, -1}, {1, 0}},  // and yellow toward red.
};

inline constexpr int kFirstSecondary = 3;

// The primary is that of the largest channel, the secondary the complement of the smallest. On a
// tie the amount is 0, so the choice does not matter.
template <class T>
struct Sector {
  Sector(T r, T g, T b) {
    const T max = std::max({r, g, b});
    const T min = std::min({r, g, b});
    const T mid = std::max(std::min(r, g), std::min(std::max(r, g), b));
    primary = r == max ? 0 : g == max ? 1 : 2;
    secondary = kFirstSecondary + (r == min ? 0 : g == min ? 1 : 2);
    primaryAmount = max - mid;
    secondaryAmount = mid - min;
  }

  int primary, secondary;
  T primaryAmount, secondaryAmount;
};

// Adds change(sector, channel) to each of red, green and blue, and clamps.
template <class Change>
void AdjustBySector(Pixels<uint8_t>& pixels, const Change& change) {
  uint8_t* const rgb[3] = {pixels.Red(), pixels.Green(), pixels.Blue()};
  for (int x = 0, count = pixels.count; x < count; ++x) {
    const Sector<int> sector(rgb[0][x], rgb[1][x], rgb[2][x]);
    for (int c = 0; c < 3; ++c) {
      rgb[c][x] = static_cast<uint8_t>(std::clamp(rgb[c][x] + change(sector, c), 0, 255));
    }
  }
}

// What is not a number is out of range.
inline bool InRange(const Axes& axes) {
  return std::ranges::all_of(axes, [](const Axis& axis) {
    return axis.tonal >= -1 && axis.tonal <= 1 && axis.saturation >= 0 && axis.saturation <= 2;
  });
}

// The change of a channel for each level of an axis's amount, in fixed point.
struct AxisFactors {
  static constexpr int kFractionBits = 20;
  static constexpr int32_t kOne = 1 << kFractionBits;

  explicit AxisFactors(const Axes& axes) {
    for (int k = 0; k < 6; ++k) {
      const auto pale = static_cast<int32_t>((1.0 - axes[k].saturation) * kOne);
      const auto turn = static_cast<int32_t>(double{axes[k].tonal} * kOne);
      for (int c = 0; c < 3; ++c) {
        byChannel[c][k] = kAxisEffects[k][c].pale * pale + kAxisEffects[k][c].turn * turn;
      }
    }
  }

  int32_t byChannel[3][6];
};

// The change is truncated toward zero.
ZRQ_DECLARE_TIERED(void ZrqColorSixAxisKernel(const AxisFactors& factors, Pixels<uint8_t>& pixels);)

}  // namespace zrq::color
