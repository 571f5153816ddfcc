// CLUT calibration: from the patches in camera levels to a lattice, and how well that serves them.

#include "algo/color/calib/clut_fit.h"

#include <algorithm>

#include "algo/color/checks.h"
#include "algo/color/clut.h"
#include "algo/color/handle.h"
#include "algo/color/numbers.h"
#include "algo/color/trilinear.h"
#include "algo/runtime/unaligned.h"

namespace zrq::color {
namespace {

// Calibration runs one way: the checks, a table that undoes the gamma, the chart normalised into
// the handle's arrays, the spline sampled into the caller's lattice, and the report. The report
// reads that lattice back through the evaluator, so its colours and errors describe the stored
// integer nodes and not the spline itself. Calls on one handle share its arrays and scratch
// memory.
int MaxLevel(const ZRQISP_COLOR_CLUT_CALIB_IN& in) { return (1 << in.bits) - 1; }

// In linear light from 0 to 1. The arrays' table undoes the gamma of the references.
Chart<Color> Normalise(const ZRQISP_COLOR_CLUT_CALIB_IN& in, const CalibArrays& arrays) {
  const float unit = 1 / static_cast<float>(MaxLevel(in));
  const auto level = [unit](int value) { return static_cast<float>(value) * unit; };
  for (int i = 0; i < in.chart.count; ++i) {
    for (int c = 0; c < 3; ++c) {
      arrays.measured[i][c] = level(in.chart.measured[i][c]);
      // The reference level is the index into the table, so the range check on the patches must
      // have passed.
      arrays.reference[i][c] = level(arrays.table[in.chart.reference[i][c]]);
    }
  }
  return {arrays.measured, arrays.reference, in.chart.count};
}

void ZrqColorClutFit(const Chart<Color>& chart, float smoothFactor, const ZRQ_COLOR_CLUT& clut,
                     Carver scratch) {
  // The list gets room for size³ patches, and the checks hold the chart's own count to that.
  const std::span<SplinePatch> patches = ZrqColorClutFitNodes(
      chart, smoothFactor, clut.size, scratch.Take<SplinePatch>(clut.PlaneNodes()));
  ZrqColorClutFitWeights(patches, smoothFactor);
  // The work area is taken only now, as its size depends on how many patches the list ended up
  // with. It comes from the same carver and so lies behind them.
  SampleSpline(patches, scratch.Take<float>(SplineWorkSize(patches.size())), clut);
  // Comes last, since it corrects nodes that the sampling has just written.
  NudgeBlack(chart, clut);
}

void Report(const Chart<Color>& chart, int maxLevel, const ZRQISP_COLOR_CLUT_CALIB_OUT& out) {
  for (int i = 0; i < chart.count; ++i) {
    const Color fitted = ZrqColorClutEvalF32(out.clut, chart.measured[i]);
    for (int c = 0; c < 3; ++c) out.fitted[i][c] = Quantise(fitted[c], maxLevel);
    // A distance in linear RGB from 0 to 1, unlike the CIEDE2000 errors of the matrix calibration.
    out.errors[i] = Distance<double>(fitted, chart.reference[i]);
  }
}

}  // namespace

Color ZrqColorClutEvalF32(const ZRQ_COLOR_CLUT& clut, const Color& color) {
  const int size = clut.size;
  const AxisPosition at[] = {{color[0], size}, {color[1], size}, {color[2], size}};
  // A step past the last node stays on it: at size 17, node 16 plus 1 is 16 again.
  const auto node = [&](int axis, int step) { return std::min(at[axis].node + step, size - 1); };
  const auto lerp = [&](double from, double to, int axis) {
    return Single(from + (to - from) * at[axis].fraction);
  };
  return ColorOf([&](int c) {
    // Each channel has its own plane of size³ nodes, in which blue runs fastest. At size 17, node
    // (1, 2, 3) has index (1 × 17 + 2) × 17 + 3 = 326.
    const int32_t* plane = clut.lattice + c * clut.PlaneNodes();
    const auto corner = [&](int r, int g, int b) {
      return static_cast<float>(plane[(node(0, r) * size + node(1, g)) * size + node(2, b)]);
    };
    return Trilinear(corner, lerp) * InverseScale(clut);
  });
}

ZRQ_STATUS ZrqColorClutCalibChecks(Handle& handle, const ZRQISP_COLOR_CLUT_CALIB_IN& in,
                                   const ZRQISP_COLOR_CLUT_CALIB_OUT& out) {
  const int32_t count = in.chart.count;
  // Tested first in its entry below, so the cube is computed only for a size within the limits.
  const bool hasSize = in.size >= kMinClutSize && in.size <= handle.nMaxClutSize;
  if (const ZRQ_STATUS status = FirstFailure({
          {count >= 1, kErrClutPatchCount},
          {count <= handle.nMaxPatchesNum, kErrTooManyPatches},
          {in.chart.measured && in.chart.reference, kErrClutNoPatches},
          {IsEncoding(in.gamma) && HasExponent(in.gamma), kErrRange},
          {(in.bits == 8 || in.bits == 10 || in.bits == 12) && in.scale > 0, kErrRange},
          {hasSize && count <= in.size * in.size * in.size, kErrRange},
          {HasCurve(in.gamma) && out.clut.lattice && out.fitted && out.errors, kErrNullPointer},
      })) {
    return status;
  }
  // Up to the first patch that fails, read where they lie.
  const auto allInRange = [&](const ZRQ_COLOR_PATCH_I32* patches) {
    for (int32_t i = 0; i < count; ++i) {
      const ZRQ_COLOR_PATCH_I32 patch = EntryOf(patches, i);
      // At 10 bits, levels from 0 to 1023 pass.
      if (std::ranges::min(patch) < 0 || std::ranges::max(patch) > MaxLevel(in)) return false;
    }
    return true;
  };
  // The patches are read only here, once the pointers, the count and the bit depth have passed.
  return allInRange(in.chart.measured) && allInRange(in.chart.reference) ? kOk : kErrRange;
}

ZRQ_STATUS ZrqColorClutCalib(Handle& handle, const ZRQISP_COLOR_CLUT_CALIB_IN& in,
                             ZRQISP_COLOR_CLUT_CALIB_OUT& out) {
  if (const ZRQ_STATUS status = ZrqColorClutCalibChecks(handle, in, out)) return status;
  // A gamma that yields no table is refused before the output is touched.
  if (!BuildLinearTable(in.gamma, in.bits, handle.calib.table, ToneRounding::kUsual))
    return kErrRange;
  const Chart<Color> chart = Normalise(in, handle.calib);
  // Scale and size must be in place before the fit, which reads them from the output to lay out
  // the lattice.
  out.clut.scale = in.scale;
  out.clut.size = in.size;
  ZrqColorClutFit(chart, static_cast<float>(handle.settings.SmoothFactor), out.clut,
                  Carver(handle.scratch.data()));
  Report(chart, MaxLevel(in), out);
  return kOk;
}

}  // namespace zrq::color
