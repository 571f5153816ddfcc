// The small calculations of a tuning tool: saturation and merge of matrices, colour error,
// exposure.

#include <algorithm>

#include "algo/color/calib/ccm.h"
#include "algo/color/handle.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

// Four entry points share nothing but small helpers, and none uses its handle. Those for matrices
// work on 3×3 products and pass between float and fixed point through Quantised and Dequantised.
// The error calculation takes both patches of a pair to Lab before comparing them, and the
// exposure one scales by the ratio of target to brightness. Where input is checked, that happens
// before the first write, so a refused call leaves its output as it was.
ZRQ_COLOR_QCCM Quantised(const Ccm& matrix, int32_t scale) {
  ZRQ_COLOR_QCCM fixed{.scale = scale, .type = kCcmQuantised};
  std::ranges::transform(matrix, fixed.q, [=](float entry) { return Quantise(entry, scale); });
  return fixed;
}

// Divides by the scale, so the caller must have ruled out 0. At a scale of 1024, 512 becomes 0.5.
Ccm Dequantised(const ZRQ_COLOR_QCCM& fixed) {
  Ccm matrix;
  std::ranges::transform(fixed.q, matrix.begin(), [&](int32_t q) {
    return static_cast<float>(q) / static_cast<float>(fixed.scale);
  });
  return matrix;
}

// Its rows sum to 1, so grey stays grey.
Ccm SaturationMatrix(float saturation) {
  // 1 gives the identity. 0 gives rows such as (0, 0.5, 0.5), so each channel becomes the mean of
  // the other two. 2 gives (2, -0.5, -0.5).
  const float s = saturation, o = Single((1.0 - saturation) * 0.5);
  return {s, o, o, o, s, o, o, o, s};
}

void ZrqColorMergeCcm(const MatrixMerge& merge, ZRQ_COLOR_CCM& merged) {
  // The second matrix stands on the left, so a colour passes through the first one first.
  const Ccm product = ZrqMatMul<3>(std::to_array(merge.second), std::to_array(merge.first));
  std::ranges::copy(product, merged.m);
  merged.fixed = Quantised(product, merge.scale);
}

Lab LabOf(const ZRQ_COLOR_PATCH_RGB8& patch, bool isSrgb) {
  return ZrqColorRgbToLab(ColorOf([&](int c) {
    const double level = static_cast<float>(patch[c]) / 255;
    return isSrgb ? DecodeSrgb(level) : level;
  }));
}

// The exposure that brings a brightness from 0 to 1 to the target.
int32_t ZrqColorExposureCalc(float brightness, int32_t exposure) {
  // At brightness 0.5 an exposure of 1000 becomes 0.6 / 0.5 × 1000 = 1200. Black has no such ratio
  // and gets the longest exposure at once.
  constexpr double kTarget = 0.6;
  constexpr int32_t kShortest = 10, kLongest = 1000000;
  if (exposure <= 0) return kShortest;
  if (brightness == 0) return kLongest;
  return std::max(TruncateToSample(kTarget / brightness * exposure, kLongest), kShortest);
}

}  // namespace

ZRQ_STATUS ZrqColorCcmSaturation(Handle& /*handle*/, const ZRQISP_COLOR_SATURATION_IN& in,
                                 ZRQ_COLOR_CCM& out) {
  const ZRQ_COLOR_QCCM& fixed = in.matrix.fixed;
  const bool hasMatrix =
      fixed.type == kCcmFloat || (fixed.type == kCcmQuantised && fixed.scale != 0);
  // A NaN fails both comparisons and is refused too.
  const bool inRange = in.saturation >= 0 && in.saturation <= 2;
  if (!hasMatrix || !inRange) return kErrRange;

  const Ccm saturation = SaturationMatrix(in.saturation);
  // Only the form that came in is written. A quantised result leaves out.m alone, and a float one
  // sets no more of out.fixed than its type.
  if (fixed.type == kCcmQuantised) {
    out.fixed = Quantised(ZrqMatMul<3>(saturation, Dequantised(fixed)), fixed.scale);
  } else {
    std::ranges::copy(ZrqMatMul<3>(saturation, std::to_array(in.matrix.m)), out.m);
    out.fixed.type = kCcmFloat;
  }
  return kOk;
}

ZRQ_STATUS ZrqColorParamsMerge(Handle& /*handle*/, const ZRQISP_COLOR_MERGE_IN& in,
                               ZRQISP_COLOR_MERGE_OUT& out) {
  for (int i = 0; i < 2; ++i) ZrqColorMergeCcm(in.merges[i], out.merged[i]);
  return kOk;
}

ZRQ_STATUS ZrqColorErrorCalc(Handle& /*handle*/, const ZRQISP_COLOR_ERROR_IN& in,
                             ZRQISP_COLOR_ERROR_OUT& out) {
  const auto& [measured, reference, count] = in.chart;
  if (!measured || !reference || !out.errors) return kErrNullPointer;
  if (count < 1) return kErrInvalidValue;
  // Any value but 1 means that the levels are already linear.
  const bool isSrgb = in.isSrgb == 1;
  for (int i = 0; i < count; ++i) {
    out.errors[i] = ZrqCiede2000(LabOf(measured[i], isSrgb), LabOf(reference[i], isSrgb));
  }
  out.count = count;
  return kOk;
}

ZRQ_STATUS ZrqColorExposureRecommend(Handle& /*handle*/, const ZRQISP_COLOR_EXPOSURE_IN& in,
                                     ZRQISP_COLOR_EXPOSURE_OUT& out) {
  out.brightness = static_cast<float>(in.brightness) / 255;
  out.exposure = ZrqColorExposureCalc(out.brightness, in.exposure);
  return kOk;
}

}  // namespace zrq::color
