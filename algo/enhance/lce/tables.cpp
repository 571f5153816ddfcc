/*
 * Turns the settings, whose sigmas and exponent come in hundredths, into two tables of Gaussian
 * weights and a set of tone curves, all written into the caller's block.
 */
#include "algo/enhance/lce/tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zrq::enhance {
namespace {

double FromHundredths(uint32_t value) { return static_cast<float>(value) / 100.0f; }

// The cast drops the fraction: at squared distance 1 and sigma 1, exp(-0.5) × 1023 = 620.48 is
// stored as 620.
int16_t Weight(int squaredDistance, double sigma) {
  return static_cast<int16_t>(std::exp(-squaredDistance / (sigma * (sigma + sigma))) * 1023.0);
}

}  // namespace

void ZrqLceBuildTables(const Settings& settings, ZrqLceTableBlock& tables) {
  const int side = tables.winSize = settings.WinSize;
  for (int i = 0; i < side * side; ++i) {
    const int dx = i % side - side / 2;
    const int dy = i / side - side / 2;
    tables.DistanceKernel[i] = Weight(dx * dx + dy * dy, FromHundredths(settings.SigmaD));
  }
  for (int d = 0; d < std::ssize(tables.LumDiffTable); ++d) {
    tables.LumDiffTable[d] = Weight(d * d, FromHundredths(settings.SigmaR));
  }
  // Logarithmic curves through (0, 0) and (255, 255) that straighten as the base nears mid-grey.
  for (int base = 0; base < std::ssize(tables.TmCurve); ++base) {
    // Bases end at 127, so with a positive exponent the power stays below 1 and `bend` above 0,
    // which keeps `top` from being a zero divisor. For base 0, `bend` is 0.5 and value 10 becomes
    // 94.
    const double bend = 0.5 - std::pow(base / 255.0 * 2.0, FromHundredths(settings.Gammalog)) * 0.5;
    const double top = std::log(255.0 * bend + 1.0);
    for (int v = 0; v < std::ssize(tables.TmCurve[base]); ++v) {
      const double lifted = std::log(v * bend + 1.0) * 255.0 / top + 0.5;
      tables.TmCurve[base][v] = static_cast<uint8_t>(std::clamp(lifted, 0.0, 255.0));
    }
  }
}

}  // namespace zrq::enhance
