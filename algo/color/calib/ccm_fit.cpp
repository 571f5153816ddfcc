// Matrix calibration: a linear fit gives the colours, a search the exposure, and a refinement
// lowers the perceived error that is left.

#include <algorithm>
#include <bitset>
#include <cfloat>

#include "algo/color/calib/ccm.h"
#include "algo/color/checks.h"
#include "algo/color/handle.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

// Turns a chart of 8-bit patches into a colour matrix. After the checks, the patches are laid out
// in the handle's scratch memory in linear light, with the Lab colour of each reference beside
// them, and every later stage reads them from there. The fit passes one matrix from stage to
// stage, with the exposure multiplied in from the search onwards. The report divides it out again.
constexpr int kBits = 8;
constexpr int kMaxLevel = 255;
// Counts patches that differ, while the limit below counts all of them. A chart of 7 may thus hold
// one look-alike.
constexpr size_t kMinDistinctPatches = 6;
constexpr int32_t kMinPatches = 7;

// The curve needs 256 entries. As they may not fall, the last one bounds them all; level stretches
// are allowed.
bool IsInvertible(const uint16_t* curve) {
  return std::is_sorted(curve, curve + kMaxLevel + 1) && curve[kMaxLevel] <= kMaxLevel;
}

// The measured levels are only scaled, as they count as linear already. The references go through
// the table that undoes the gamma.
CcmPatches LoadPatches(const ZRQISP_COLOR_CCM_CALIB_IN& in, CcmPatch* patches) {
  uint16_t linear[kMaxLevel + 1];
  BuildLinearTable(in.gamma, kBits, linear, ToneRounding::kMatrixFit);
  for (int i = 0; i < in.count; ++i) {
    const Color measured = ColorOf([&](int c) { return in.measured[i][c] / float{kMaxLevel}; });
    const Color target =
        ColorOf([&](int c) { return linear[in.reference[i][c]] / float{kMaxLevel}; });
    patches[i] = {measured, target, ZrqColorCcmRgbToLab(target), in.weights[i]};
  }
  return {patches, static_cast<size_t>(in.count)};
}

// The first patch counts, and each that lies apart from any earlier one that counts.
size_t CountDistinct(CcmPatches patches) {
  constexpr float kApart = 0.03f;
  std::bitset<kMaxPatches> counts = 1;
  for (size_t i = 0; i < patches.size(); ++i) {
    // Only earlier patches can set a patch's bit, so it is settled by the time the patch has its
    // turn as i.
    for (size_t j = i + 1; counts[i] && j < patches.size(); ++j) {
      // Both sides must differ: two patches with the same reference are not apart, however
      // differently they were measured.
      if (Distance<double>(patches[i].measured, patches[j].measured) > kApart &&
          Distance<double>(patches[i].target, patches[j].target) > kApart) {
        counts[j] = true;
      }
    }
  }
  return counts.count();
}

// The factor from 0.29 to 3.29 with the least error, whatever the weights. The rounded steps just
// miss 1.
float SearchExposure(CcmPatches patches, const Ccm& matrix) {
  constexpr int kTrials = 301;
  constexpr float kFirst = 0.29f, kStep = 0.01f;
  float exposure = kFirst, best = 0, leastError = FLT_MAX;
  for (int i = 0; i < kTrials; ++i, exposure += kStep) {
    float error = 0;
    for (const CcmPatch& patch : patches) error += PatchError(patch, matrix, exposure);
    // Strictly less, so the smallest of equally good factors wins.
    if (error < leastError) {
      best = exposure;
      leastError = error;
    }
  }
  return best;
}

struct Fit {
  Ccm exposed;  // The matrix times the exposure factor.
  float exposure;
};

Fit ZrqColorCcmFit(CcmPatches patches, bool keepWhiteBalance, WideColor* work) {
  Ccm matrix = keepWhiteBalance ? ZrqColorCcmFitLinearWb(patches, work)
                                : ZrqColorCcmFitLinear(patches, work);
  const float exposure = SearchExposure(patches, matrix);
  // Must come before the refinement, whose cost knows no exposure factor of its own.
  for (float& entry : matrix) entry *= exposure;
  // The white-balanced rows summed to 1 and now sum to the exposure, so that is the sum to hold.
  // Once the report divides by it, they sum to 1 again.
  return {keepWhiteBalance ? ZrqColorCcmRefineNewton(patches, matrix, exposure)
                           : ZrqColorCcmRefineDescent(patches, matrix),
          exposure};
}

// The exposure factor is left out of the matrix, but not out of the patches and their errors.
void Report(const Fit& fit, CcmPatches patches, const ZRQISP_COLOR_CCM_CALIB_IN& in,
            ZRQISP_COLOR_CCM_CALIB_OUT& out) {
  ZRQ_COLOR_QCCM& fixed = out.matrix.fixed = {.scale = in.scale, .type = kCcmQuantised};
  for (size_t j = 0; j < fit.exposed.size(); ++j) {
    const double entry = fit.exposed[j];
    out.matrix.m[j] = Single(entry / fit.exposure);
    // Starts from the exposed entry, not from the float just rounded. An entry of 3 at exposure 2
    // and scale 1024 gives 1.5 above and 1536 here.
    fixed.q[j] = TruncateToInt32(entry * static_cast<float>(in.scale) / fit.exposure);
  }
  for (int i = 0; i < in.count; ++i) {
    const ZRQ_COLOR_PATCH_RGB8 measured = in.measured[i];
    for (int c = 0; c < 3; ++c) {
      // The matrix is linear, so levels up to 255 go in and come out without being scaled to 1.
      out.corrected[i][c] = TruncateToSample(Corrected(fit.exposed, measured, c), kMaxLevel);
    }
    out.errors[i] = PatchError(patches[i], fit.exposed);
  }
  out.count = in.count;
}

}  // namespace

ZRQ_STATUS ZrqColorCcmCalibChecks(Handle& handle, const ZRQISP_COLOR_CCM_CALIB_IN& in,
                                  const ZRQISP_COLOR_CCM_CALIB_OUT& out) {
  const ZRQ_COLOR_GAMMA& gamma = in.gamma;
  // The whole list is evaluated before the first failure is picked, so no entry can rely on an
  // earlier one. Hence the curve is tested for null before IsInvertible reads it. The order
  // decides which error is reported.
  return FirstFailure({
      {in.weights != nullptr, kErrNullPointer},
      {in.measured && in.reference, kErrCcmNoPatches},
      {in.count >= kMinPatches, kErrCcmFewPatches},
      {in.count <= handle.nMaxPatchesNum, kErrTooManyPatches},
      {IsEncoding(gamma) && HasExponent(gamma) && IsMatrixScale(in.scale), kErrRange},
      {gamma.type != kGammaCurve || !gamma.curve || IsInvertible(gamma.curve), kErrRange},
      {HasCurve(gamma) && out.corrected && out.errors, kErrNullPointer},
  });
}

ZRQ_STATUS ZrqColorCcmCalib(Handle& handle, const ZRQISP_COLOR_CCM_CALIB_IN& in,
                            ZRQISP_COLOR_CCM_CALIB_OUT& out) {
  if (const ZRQ_STATUS status = ZrqColorCcmCalibChecks(handle, in, out)) return status;
  // One carver serves both arrays. The patches are needed until the report, and a second carver on
  // the same memory would start on top of them.
  Carver scratch(handle.scratch.data());
  const CcmPatches patches = LoadPatches(in, scratch.Take<CcmPatch>(in.count));
  // Has to wait for the loading, as it compares linear targets. Nothing has been written to the
  // output yet.
  if (CountDistinct(patches) < kMinDistinctPatches) return kErrCcmFewPatches;
  const Fit fit =
      ZrqColorCcmFit(patches, in.keepWhiteBalance != 0, scratch.Take<WideColor>(in.count));
  Report(fit, patches, in, out);
  return kOk;
}

}  // namespace zrq::color
