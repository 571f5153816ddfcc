// How far a matrix leaves the patches from their references.

#include <algorithm>
#include <cfloat>

#include "algo/color/calib/ccm.h"
#include "algo/color/numbers.h"

namespace zrq::color {

// Both functions measure error in Lab: one for a single patch, clipped to the displayable range,
// the other averaged over the chart as the refinements' objective.
float PatchError(const CcmPatch& patch, const Ccm& matrix, double exposure) {
  const Color corrected = ColorOf(
      [&](int c) { return std::clamp(exposure * Corrected(matrix, patch.measured, c), 0.0, 1.0); });
  return ZrqCiede2000(patch.lab, ZrqColorCcmRgbToLab(corrected));
}

float CcmCost(CcmPatches patches, const Ccm& matrix) {
  float weights = 0, errors = 0;
  for (const CcmPatch& patch : patches) {
    weights += patch.weight;
    errors = Single(errors + double{patch.weight} * PatchError(patch, matrix));
  }
  // The epsilon keeps weights that are all 0 from dividing 0 by 0; the cost is then 0.
  return Single(errors / (double{weights} + FLT_EPSILON));
}

}  // namespace zrq::color
