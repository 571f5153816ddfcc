// How loosely the spline follows each patch. Two patches conflict if their references lie much
// farther apart than their measured colours; the spline would have to bend hard between them. A
// real patch gives way only to another real one.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "algo/color/calib/clut_fit.h"
#include "algo/color/calib/hsv.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

using enum SplinePatch::Kind;

constexpr float kCornerWeight = 10;
constexpr float kCrowdedCentreWeight = 0.05f;

// The ratios of the two distances above which there is a conflict.
constexpr double kRealToMadeUp = 4.5;
constexpr double kBetweenCopies = 3.5;
constexpr double kToCorner = 1.5;

void Raise(SplinePatch& patch, float weight) { patch.weight = std::max(patch.weight, weight); }

float ShiftOf(const SplinePatch& patch) { return Distance(patch.measured, patch.reference); }

bool AreNeighbours(const Color& a, const Color& b) {
  return std::ranges::equal(a, b, [](float x, float y) { return std::abs(x - y) < 1.0f / 16; });
}

// `first` comes before `second` in the list.
void Reconcile(SplinePatch& first, SplinePatch& second, float smoothFactor) {
  const float ratio = Distance(first.reference, second.reference) /
                      (Distance(first.measured, second.measured) + FLT_EPSILON);
  const double tolerance = 10.0 / smoothFactor;
  const auto loosenBoth = [&] {
    Raise(first, ShiftOf(first));
    Raise(second, ShiftOf(second));
  };

  switch (second.kind) {
    case kReal:
      if (ratio > Single((6.0 * Hsv::Of(first.measured).saturation + 3) * tolerance)) loosenBoth();
      break;
    case kBlockCentre:
      if (first.kind != kReal) break;
      if (smoothFactor == 1 && AreNeighbours(first.measured, second.measured)) {
        Raise(second, kCrowdedCentreWeight);
      }
      if (ratio > kRealToMadeUp * tolerance) Raise(second, ShiftOf(first));
      break;
    case kValueCopy:
      if (first.kind == kReal && ratio > kRealToMadeUp) Raise(second, ShiftOf(first));
      if (first.kind == kValueCopy && ratio > kBetweenCopies) loosenBoth();
      break;
    case kCorner:
      if (first.kind != kCorner && ratio > kToCorner) Raise(second, ratio);
      break;
  }
}

}  // namespace

void ZrqColorClutFitWeights(std::span<SplinePatch> patches, float smoothFactor) {
  for (SplinePatch& patch : patches) {
    patch.weight = patch.kind == kReal     ? 0
                   : patch.kind == kCorner ? kCornerWeight
                                           : smoothFactor / 100;
  }
  for (size_t i = 0; i < patches.size(); ++i) {
    for (size_t j = i + 1; j < patches.size(); ++j) Reconcile(patches[i], patches[j], smoothFactor);
  }
}

}  // namespace zrq::color
