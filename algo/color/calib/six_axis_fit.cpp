// Six-axis calibration: a descent from the neutral axes to those that leave the least error in hue
// and chroma.

#include <bit>
#include <cfloat>
#include <span>

#include "algo/color/calib/descent.h"
#include "algo/color/calib/lab.h"
#include "algo/color/handle.h"
#include "algo/color/six_axis.h"

namespace zrq::color {
namespace {

// The numbers of Axes in a row.
using Parameters = Point<12>;
constexpr Parameters kNeutral = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

struct Patch {
  Color measured;
  Color reference;
};

struct DoubleSlopes {
  static double Slope(double above, double below) {
    return (above - below) / (2 * kDifferenceStep);
  }
  using Sum = float;
};

Color Normalised(const ZRQ_COLOR_PATCH_RGB8& patch) {
  return ColorOf([&](int c) { return static_cast<float>(patch[c]) * (1.0f / 255); });
}

// The correction's formulas, neither rounded to levels nor clamped.
Color Adjusted(const Color& color, const Axes& axes) {
  const Sector<double> sector(color[0], color[1], color[2]);
  return ColorOf([&](int c) {
    float change = 0;
    const auto add = [&](int k, double amount) {
      change = Single(change + kAxisEffects[k][c].pale * (1.0 - axes[k].saturation) * amount);
      change = Single(change + kAxisEffects[k][c].turn * double{axes[k].tonal} * amount);
    };
    add(sector.secondary, sector.secondaryAmount);
    add(sector.primary, sector.primaryAmount);
    return color[c] + change;
  });
}

// Axes out of range cost as much as if they made everything black.
float ZrqColorSixAxisCost(std::span<const Patch> patches, const Lab* targets, const Axes& axes) {
  const bool inRange = InRange(axes);
  float sum = 0;
  for (size_t i = 0; i < patches.size(); ++i) {
    const Color adjusted = inRange ? Adjusted(patches[i].measured, axes) : Color{};
    sum += ZrqCiede2000(targets[i], ZrqColorCcmRgbToLab(adjusted), Lightness::kIgnored);
  }
  return sum / static_cast<float>(patches.size());
}

// Two patches contradict each other if their `wide` colours lie ten times as far apart as their
// `narrow` ones. The one that is farther from its reference then becomes a copy of the other.
void FilterPairs(std::span<Patch> patches, Color Patch::*wide, Color Patch::*narrow) {
  constexpr float kMaxRatio = 10;
  const auto shift = [](const Patch& patch) {
    return SquaredDistance(patch.measured, patch.reference);
  };
  for (auto p = patches.begin(); p != patches.end(); ++p) {
    for (auto q = p + 1; q != patches.end(); ++q) {
      const float ratio =
          Distance((*p).*wide, (*q).*wide) / (Distance((*p).*narrow, (*q).*narrow) + FLT_EPSILON);
      if (ratio > kMaxRatio) *p = *q = shift(*p) < shift(*q) ? *p : *q;
    }
  }
}

Axes ZrqColorSixAxisFit(const Chart<ZRQ_COLOR_PATCH_RGB8>& chart) {
  Patch room[kMaxSixAxisPatches];
  Lab targets[kMaxSixAxisPatches];
  const std::span<Patch> patches(room, chart.count);
  for (int i = 0; i < chart.count; ++i) {
    patches[i] = {Normalised(chart.measured[i]), Normalised(chart.reference[i])};
    targets[i] = ZrqColorCcmRgbToLab(patches[i].reference);
  }
  // A patch that is replaced keeps its own target.
  FilterPairs(patches, &Patch::reference, &Patch::measured);
  FilterPairs(patches, &Patch::measured, &Patch::reference);

  const auto cost = [&](const Parameters& parameters) {
    return ZrqColorSixAxisCost(patches, targets, std::bit_cast<Axes>(parameters));
  };
  return std::bit_cast<Axes>(Descend<DoubleSlopes>(cost, kNeutral));
}

}  // namespace

ZRQ_STATUS ZrqColorSixAxisCalib(Handle& /*handle*/, const ZRQISP_COLOR_SIXAXIS_CALIB_IN& in,
                                ZRQISP_COLOR_SIXAXIS_CALIB_OUT& out) {
  if (!in.measured || !in.reference) return kErrSixAxisNoPatches;
  if (in.count < 1 || in.count > kMaxSixAxisPatches) return kErrSixAxisPatchCount;
  out.sixAxis = {ZrqColorSixAxisFit(in), 1};
  const bool usable = InRange(out.sixAxis.axes);
  out.calibStatus = usable ? 0 : -1;
  return usable ? kOk : kErrSixAxisResult;
}

}  // namespace zrq::color
