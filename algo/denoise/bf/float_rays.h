// The ray filter on a plane of an RGB image, in single precision. The weighted mean is floored,
// which turns the least difference into a whole step, so the order and the precision of every
// operation are part of the result.

#pragma once

#include <array>

#include "algo/denoise/formats.h"
#include "algo/runtime/rows.h"

namespace zrq::denoise {

inline constexpr int kFloatReach = 2;

struct FloatLevels {
  std::array<float, kNoiseBins> level;
  float offset;  // From the mean of the 5 × 5 samples to its bin.
};

// The rows have a border of kFloatReach columns, and no sample lies outside ±256. Where no ray has
// weight, the flattest one's mean is taken.
ZRQ_DECLARE_TIERED(void FloatRaysRow(const FloatLevels& levels, Window<float, kFloatReach> window,
                                     float* estimate, int width);)

}  // namespace zrq::denoise
