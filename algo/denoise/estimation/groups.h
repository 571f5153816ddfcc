// From a cloud of measurements to at most 256 points: the measurements are sorted by brightness,
// and each of as many equal groups gives its mean.

#pragma once

#include <span>

#include "algo/denoise/estimation/curve_fit.h"

namespace zrq::denoise {

// One 3 × 3 window, in sample units.
struct Measurement {
  float mean;
  float sigma;
};

// Gives at least one point. `spare` has room for as many measurements, and both are overwritten.
Curve ZrqDenoiseSortGroups(std::span<Measurement> measurements, Measurement* spare);

}  // namespace zrq::denoise
