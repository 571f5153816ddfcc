// The four weights with which a position between two samples is interpolated.
//
// A sample keeps the share of uncorrelated noise power that the squares of its weights sum to, and
// binning n samples keeps 1 / n. So a smooth cosine kernel of sum 0 is added to the interpolating
// kernel until the squares sum to 1000 / Scale. Below Scale 1000 that sharpens.

#pragma once

#include <array>
#include <cstdint>

namespace zrq::superres {

inline constexpr int kTaps = 4;

using Weights = std::array<float, kTaps>;

// x is the offset of the first tap from the position, from -2 to -1.

// The interpolating kernel, corrected so that it reproduces a ramp.
Weights ZrqResampleKernelWeights(float x, uint32_t interMethod);
// The cosine kernel, likewise.
Weights ZrqResampleCorrectedWeights(float x);
// How much of b to add to a for the squares to sum to `noise`; 0 where four taps cannot reach that.
float ZrqResampleCorrectionFactor(const Weights& a, const Weights& b, float noise);

// All of that together. The weights sum to 1.
Weights BinningWeights(float x, uint32_t interMethod, uint32_t scale);

}  // namespace zrq::superres
