// White-balance calibration: the gain of each channel that brings the patches of a chart to their
// references, or to their own green.

#include <algorithm>
#include <cfloat>
#include <span>

#include "algo/color/handle.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

using Patches = std::span<const ZRQ_COLOR_PATCH_RGB8>;

constexpr int kGreen = 1;
// A double, so that it survives being added to a sample: in single precision 200 + FLT_EPSILON is
// 200 again.
constexpr double kEpsilon = FLT_EPSILON;

// One channel of a list of patches.
struct Channel {
  int operator[](size_t i) const { return patches[i][index]; }

  Patches patches;
  int index;
};

// The mean of the ratios, in which a dark patch weighs as much as a bright one. Measured 50 and
// 100 against targets 100 and 90 give ratios of 2 and 0.9, so a gain of 1.45. The list must not be
// empty, which ZrqColorWbCalib checks.
float AverageGain(Channel measured, Channel target) {
  float sum = 0;
  for (size_t i = 0; i < measured.patches.size(); ++i) {
    sum += static_cast<float>(target[i] / (measured[i] + kEpsilon));
  }
  return sum / static_cast<float>(measured.patches.size());
}

// The gain for which the sum of (gain * measured - target)² is smallest, so bright patches weigh
// more. The patches that average to 1.45 give 14000 / 12500 = 1.12 here.
float LeastSquaresGain(Channel measured, Channel target) {
  int64_t squares = 0;
  int64_t products = 0;
  for (size_t i = 0; i < measured.patches.size(); ++i) {
    squares += measured[i] * measured[i];
    products += measured[i] * target[i];
  }
  return static_cast<float>(static_cast<float>(2 * products) /
                            (static_cast<float>(2 * squares) + kEpsilon));
}

// Over the samples that are positive both when balanced and in the reference; 1 if there are none.
float BrightnessRatio(Patches measured, Patches reference, const ZRQ_COLOR_QCCM& gains) {
  int64_t referenceSum = 0;
  double balancedSum = 0;  // Exact up to 2^53, and no count of patches overflows it.
  for (size_t i = 0; i < reference.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      // The gains are the diagonal of a 3 by 3 matrix, at 0, 4 and 8. The shift rounds down, so a
      // small sample can become 0 and be skipped.
      const int64_t balanced = measured[i][c] * int64_t{gains.q[4 * c]} >> ShiftOf(gains.scale);
      if (balanced <= 0 || reference[i][c] == 0) continue;
      balancedSum += static_cast<double>(balanced);
      referenceSum += reference[i][c];
    }
  }
  return referenceSum == 0 ? 1 : static_cast<float>(referenceSum) / static_cast<float>(balancedSum);
}

bool HasZero(Patches patches) {
  return std::ranges::any_of(
      patches, [](const ZRQ_COLOR_PATCH_RGB8& patch) { return std::ranges::min(patch) == 0; });
}

ZRQ_STATUS ZrqColorWbSolve(const ZRQISP_COLOR_WB_CALIB_IN& in, ZRQISP_COLOR_WB_CALIB_OUT& out) {
  const Patches measured(in.chart.measured, in.chart.count);
  // Without a reference this list is empty: HasZero finds nothing in it and BrightnessRatio
  // returns 1. Balancing to grey does not need a reference, but one that is given still sets the
  // ratio.
  const Patches reference(in.chart.reference, in.chart.reference ? in.chart.count : 0);
  const bool toGrey = in.calibType == kWbToGrey;
  out.gains = {};
  if (HasZero(measured) || (!toGrey && HasZero(reference))) return kErrWbZeroPatch;

  const auto solve = in.method == kWbAverage ? AverageGain : LeastSquaresGain;
  ZRQ_COLOR_QCCM& fixed = out.gains.fixed = {.scale = in.scale, .type = kCcmQuantised};
  for (int c = 0; c < 3; ++c) {
    // Green is its own target when balancing to grey. Solving for it could give slightly less than
    // 1 because of kEpsilon, so both forms of its gain are set exactly.
    const bool kept = toGrey && c == kGreen;
    const Channel target = toGrey ? Channel{measured, kGreen} : Channel{reference, c};
    const float gain = out.gains.m[4 * c] = kept ? 1 : solve({measured, c}, target);
    fixed.q[4 * c] = kept ? in.scale : Quantise(gain, in.scale);
  }
  out.brightnessRatio = BrightnessRatio(measured, reference, fixed);
  return kOk;
}

}  // namespace

ZRQ_STATUS ZrqColorWbCalib(Handle& /*handle*/, const ZRQISP_COLOR_WB_CALIB_IN& in,
                           ZRQISP_COLOR_WB_CALIB_OUT& out) {
  if (in.calibType != kWbToGrey && in.calibType != kWbToReference) return kErrInvalidValue;
  if (in.method != kWbAverage && in.method != kWbLeastSquares) return kErrInvalidValue;
  if (in.chart.count < 1) return kErrWbPatchCount;
  if (!in.chart.measured || (in.calibType == kWbToReference && !in.chart.reference)) {
    return kErrWbNoPatches;
  }
  return ZrqColorWbSolve(in, out);
}

}  // namespace zrq::color
