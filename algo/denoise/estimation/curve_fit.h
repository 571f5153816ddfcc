// From points of noise against brightness to one value for each bin of a noise table.

#pragma once

#include <array>

#include "algo/denoise/formats.h"

namespace zrq::denoise {

// Brightness x and noise y. x ascends, but for rounding.
struct Curve {
  static constexpr int kCapacity = 256;

  void Add(float brightness, float noise) {
    x[count] = brightness;
    y[count++] = noise;
  }

  std::array<float, kCapacity> x{}, y{};
  int count = 0;
};

// Each pass replaces a point's noise by the curve's mean around it. After the third it only falls.
void ZrqDenoiseSmoothNoiseCurve(Curve& curve, float halfWindow, int passes);

// A brightness x lies in bin (x + offset) >> shift.
struct Binning {
  int shift = 0;
  float offset = 0;
};

using BinValues = std::array<float, kNoiseBins>;

// The mean of each bin's points, straight lines between such bins, and level ends.
BinValues ZrqDenoiseResampleNoiseCurve(const Curve& curve, Binning binning);

}  // namespace zrq::denoise
