/*
 * Denoises a row of overlapping 8 × 8 blocks in the frequency domain, with one block in each
 * vector lane. ZrqDct8Rows transforms the sample rows; a hard-threshold pass, or a Wiener pass
 * steered by a pilot, finishes the transform, shrinks the coefficients and turns them back into
 * weighted estimates. Accumulate adds these to the running sums of four row pairs, and Average
 * divides a row's sums by their weights. The Wiener pass reads block sigmas such as the threshold
 * pass stores.
 */
#include "algo/denoise/swdct/blocks.h"

#include <algorithm>
#include <cfloat>

#include "algo/denoise/swdct/dct-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::swdct::HWY_NAMESPACE {
namespace {

constexpr hn::ScalableTag<float> kTag;
constexpr int kLanes = simd::kLanes<float>;
constexpr float kThresholdInSigmas = 2.4976637f;

// Element [u][v] has the frequency u downwards and v across.
using Block = Line[kSide];

HWY_INLINE Floats Load(const BlockRow& row, int k) { return hn::LoadU(kTag, row.at + k); }
HWY_INLINE void Store(Floats v, BlockRow& row, int k) { hn::Store(v, kTag, row.at + k); }

// Of the blocks from k on.
HWY_INLINE void ZrqDct8x8Fwd(const BlockSpectra& rows, int k, Block& block) {
  for (int v = 0; v < kSide; ++v) {
    Line column;
    for (int i = 0; i < kSide; ++i) column[i] = Load((*rows[i])[v], k);
    ZrqDct8(column);
    for (int u = 0; u < kSide; ++u) block[u][v] = column[u] * All(kFactors.forward[u][v]);
  }
}

// shrink(u, v, coefficient, kept) gives what is left of a coefficient other than the mean, and adds
// the share that it keeps to `kept`. The more a block keeps, the less it weighs.
template <class Shrink>
HWY_INLINE void ShrinkAndInvert(Block& block, const Shrink& shrink, Floats kept, float sharpen,
                                int k, int blocks, Estimates& estimates) {
  for (int u = 0; u < kSide; ++u) {
    Line row;
#pragma GCC unroll 8
    for (int v = 0; v < kSide; ++v) {
      row[v] = block[u][v];
      if (u != 0 || v != 0) row[v] = shrink(u, v, row[v], kept) * All(sharpen);
      row[v] *= All(kFactors.inverse[u][v]);
    }
    ZrqIdct8x8Kernel(row);
    for (int j = 0; j < kSide; ++j) block[u][j] = row[j];
  }
  // Lanes past the last block get weight 0, which also zeroes their samples, as AddOverlapping
  // needs after the end. With 10 blocks and 8 lanes, k = 8 keeps two lanes. A `kept` of 4 gives a
  // weight of 1/4, and a sum of Wiener gains below 1 counts as 1.
  const Floats weight = hn::IfThenElseZero(hn::FirstN(kTag, std::min(blocks - k, kLanes)),
                                           All(1) / hn::Max(kept, All(1)));
  Store(weight, estimates.weights, kZeros + k);
  for (int j = 0; j < kSide; ++j) {
    Line column;
    for (int u = 0; u < kSide; ++u) column[u] = block[u][j];
    ZrqIdct8x8Kernel(column);
    for (int i = 0; i < kSide; ++i) Store(weight * column[i], estimates.samples[i][j], kZeros + k);
  }
}

HWY_INLINE void LookUpSigmas(const SigmaTable& table, Floats means, float* sigmas) {
  hn::Store(means, kTag, sigmas);
  for (int i = 0; i < kLanes; ++i) {
    // With an offset of 0 and a shift of 2, a mean of 100.3 gives 100.8, then 100, then bin 25.
    // The clamp gives means outside the table its first or last entry.
    const int bin = static_cast<int>(double{sigmas[i]} + table.offset + 0.5) >> table.shift;
    sigmas[i] = table.sigma[std::clamp(bin, 0, kNoiseBins - 1)];
  }
}

// Adds to each pair of columns what term(j) holds for the block whose pair j it is.
template <class Term>
HWY_INLINE void AddOverlapping(const Term& term, int blocks, BlockRow& sums) {
  for (int k = 0; k < blocks + kOverlap - 1; k += kLanes) {
    Floats sum = Load(sums, k);
    // Pair k of the row is pair j of block k - j, so pair 5 takes from blocks 2, 3, 4 and 5 in
    // that order. For the first pairs k - j is negative, and kZeros moves the index onto stored
    // zeros.
    for (int j = kOverlap - 1; j >= 0; --j) sum += Load(term(j), kZeros + k - j);
    Store(sum, sums, k);
  }
}

}  // namespace

void ZrqDct8Rows(const SampleRow& row, int blocks, Spectra& spectra) {
  BlockRow columns[kPitch];
  for (int k = 0; k < blocks + kLanes + kOverlap; k += kLanes) {
    Floats even, odd;
    hn::LoadInterleaved2(kTag, row.at + kPitch * k, even, odd);
    Store(even, columns[0], k);
    Store(odd, columns[1], k);
  }
  for (int k = 0; k < blocks; k += kLanes) {
    Line line;
    // Column j of block k is sample 2k + j: for block 3 and j = 5 that is sample 11, the odd one
    // at index 3 + 2.
    for (int j = 0; j < kSide; ++j) line[j] = Load(columns[j % kPitch], k + j / kPitch);
    ZrqDct8(line);
    for (int v = 0; v < kSide; ++v) Store(line[v], spectra[v], k);
  }
}

HWY_FLATTEN void ZrqDenoiseSwdctHardThreshold(const BlockSpectra& noisy, const SigmaTable& table,
                                              float sharpen, int blocks, BlockRow& sigmas,
                                              Estimates& estimates) {
  for (int k = 0; k < blocks; k += kLanes) {
    Block block;
    ZrqDct8x8Fwd(noisy, k, block);
    // The first coefficient is 8 times the mean: a flat block of 50 gives 400, and 400 / 8 is 50.
    LookUpSigmas(table, block[0][0] * All(1.0f / kSide), sigmas.at + k);
    const Floats threshold = Load(sigmas, k) * All(kThresholdInSigmas);
    const auto shrink = [=](int, int, Floats coefficient, Floats& kept) HWY_ATTR {
      // At a sigma of 4 the threshold is about 9.99: a coefficient of 10 stays whole and one of
      // 9.9 becomes 0.
      const auto above = hn::Abs(coefficient) > threshold;
      kept += hn::IfThenElseZero(above, All(1));
      return hn::IfThenElseZero(above, coefficient);
    };
    // Here the mean counts as kept.
    ShrinkAndInvert(block, shrink, All(1), sharpen, k, blocks, estimates);
  }
}

HWY_FLATTEN void ZrqDenoiseSwdctWiener(const BlockSpectra& noisy, const BlockSpectra& pilot,
                                       const BlockRow& sigmas, float sharpen, int blocks,
                                       Estimates& estimates) {
  for (int k = 0; k < blocks; k += kLanes) {
    Block block, guide;
    ZrqDct8x8Fwd(noisy, k, block);
    ZrqDct8x8Fwd(pilot, k, guide);
    const Floats variance = Load(sigmas, k) * Load(sigmas, k);
    const auto shrink = [&](int u, int v, Floats coefficient, Floats& kept) HWY_ATTR {
      const Floats power = guide[u][v] * guide[u][v];
      // With a sigma of 3 and a pilot coefficient of 4, the gain is 16 / 25 = 0.64. FLT_EPSILON
      // keeps the divisor above 0 where both are 0.
      const Floats gain = power / (variance + power + All(FLT_EPSILON));
      kept += gain;
      return coefficient * gain;
    };
    ShrinkAndInvert(block, shrink, All(0), sharpen, k, blocks, estimates);
  }
}

HWY_FLATTEN void Accumulate(const Estimates& estimates, int blocks, const BlockSums& sums) {
  for (int i = 0; i < kSide; ++i) {
    for (int parity = 0; parity < kPitch; ++parity) {
      const auto term = [&](int j) HWY_ATTR -> const BlockRow& {
        return estimates.samples[i][kPitch * j + parity];
      };
      AddOverlapping(term, blocks, sums[i / kPitch]->estimates[i % kPitch][parity]);
    }
  }
  // A block has one weight for all its samples, so the four row pairs receive the same weights.
  for (Sums* pair : sums) {
    AddOverlapping([&](int) HWY_ATTR -> const BlockRow& { return estimates.weights; }, blocks,
                   pair->weights);
  }
}

void Average(const Sums& sums, int row, const SampleRow& input, int blocks, SampleRow& means) {
  // Runs one pair beyond the blocks, because BlockCount leaves out the last that fits: a width of
  // 16 has 4 blocks, which cover 7 pairs, and the eighth comes from `input`.
  for (int k = 0; k < blocks + kOverlap; k += kLanes) {
    const Floats weight = Load(sums.weights, k);
    const auto covered = weight > All(0);
    const Floats divisor = hn::IfThenElse(covered, weight, All(1));
    Floats pair[kPitch];
    hn::LoadInterleaved2(kTag, input.at + kPitch * k, pair[0], pair[1]);
    for (int j = 0; j < kPitch; ++j) {
      pair[j] = hn::IfThenElse(covered, Load(sums.estimates[row][j], k) / divisor, pair[j]);
    }
    hn::StoreInterleaved2(pair[0], pair[1], kTag, means.at + kPitch * k);
  }
}

}  // namespace zrq::denoise::swdct::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
