// The steps of the matrix calibration. None of them fails: degenerate patches or weights give a
// degenerate matrix.

#pragma once

#include <span>

#include "algo/color/calib/dense.h"
#include "algo/color/calib/lab.h"

namespace zrq::color {

using Ccm = Square<3, float>;
using WideColor = std::array<double, 3>;

struct CcmPatch {
  Color measured;
  Color target;  // The reference in linear light,
  Lab lab;       // and in Lab.
  float weight;
};

using CcmPatches = std::span<const CcmPatch>;

// One channel of matrix × color.
template <class T>
double Corrected(const Ccm& matrix, const std::array<T, 3>& color, int channel) {
  const float* row = &matrix[3 * channel];
  return double{row[0]} * color[0] + double{row[1]} * color[1] + double{row[2]} * color[2];
}

// The CIEDE2000 difference that is left of a patch after the matrix and an exposure factor.
float PatchError(const CcmPatch& patch, const Ccm& matrix, double exposure = 1);

// The weighted mean of those.
float CcmCost(CcmPatches patches, const Ccm& matrix);

// Least squares, up to a brightness factor for each patch. The rows of the first sum to 1. `work`
// has room for a colour for each patch.
Ccm ZrqColorCcmFitLinearWb(CcmPatches patches, WideColor* work);
Ccm ZrqColorCcmFitLinear(CcmPatches patches, WideColor* work);

// A matrix that costs no more than `start`. The first keeps the sum of each row.
Ccm ZrqColorCcmRefineNewton(CcmPatches patches, const Ccm& start, float rowSum);
Ccm ZrqColorCcmRefineDescent(CcmPatches patches, const Ccm& start);

}  // namespace zrq::color
