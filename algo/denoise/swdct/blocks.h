// The steps of SWDCT over a row of blocks. They work on tiles, which are narrow enough for all
// their rows to stay in the cache. Every tier does the same operations in the same order.

#pragma once

#include <array>

#include "algo/denoise/formats.h"
#include "algo/runtime/tier.h"

namespace zrq::denoise::swdct {

inline constexpr int kSide = 8;
inline constexpr int kPitch = 2;                 // Between two blocks.
inline constexpr int kOverlap = kSide / kPitch;  // The blocks of a row that cover one sample.

// Kept on purpose: the last block that would just fit a row or a column is left out.
constexpr int BlockCount(int size) { return (size - kSide + kPitch - 1) / kPitch; }

inline constexpr int kMaxBlocks = 128;
inline constexpr int kTileWidth = kPitch * kMaxBlocks + kSide;

// The steps run in whole vectors, so their rows are longer than a tile's, and wholly initialised.
inline constexpr int kSlack = 16;

struct alignas(64) SampleRow {
  float at[kPitch * (kMaxBlocks + kSlack)];
};

// One number for each block, or for each pair of columns.
struct alignas(64) BlockRow {
  float at[kMaxBlocks + kSlack];
};

// The row pass of one row of every block. The four blocks above each other share it.
using Spectra = std::array<BlockRow, kSide>;
using BlockSpectra = std::array<const Spectra*, kSide>;

// For a pair of rows, Σ weight × estimate and Σ weight over their blocks so far.
struct Sums {
  BlockRow estimates[kPitch][kPitch];  // By the parity of the row, then of the column.
  BlockRow weights;
};
using BlockSums = std::array<Sums*, kOverlap>;

// What a row of blocks gives before it is added to the sums. It starts as zeros, of which kZeros
// stay before the first block and the others after the last.
inline constexpr int kZeros = kSlack / 2;
struct Estimates {
  BlockRow weights;
  BlockRow samples[kSide][kSide];  // Times the weight.
};

// A block's noise, by its mean.
struct SigmaTable {
  std::array<float, kNoiseBins> sigma;
  float offset;  // From the mean to its bin,
  int shift;     // after which it loses this many bits.
};

// `sharpen` scales every coefficient but the mean.
ZRQ_DECLARE_TIERED(
    void ZrqDct8Rows(const SampleRow& row, int blocks, Spectra& spectra);

    // It also notes each block's σ.
    void ZrqDenoiseSwdctHardThreshold(const BlockSpectra& noisy, const SigmaTable& table,
                                      float sharpen, int blocks, BlockRow& sigmas,
                                      Estimates& estimates);

    void ZrqDenoiseSwdctWiener(const BlockSpectra& noisy, const BlockSpectra& pilot,
                               const BlockRow& sigmas, float sharpen, int blocks,
                               Estimates& estimates);

    // From left to right, so that the rounding does not depend on where a tile begins.
    void Accumulate(const Estimates& estimates, int blocks, const BlockSums& sums);

    // The means of one row of the pair. A sample in no block is its own mean.
    void Average(const Sums& sums, int row, const SampleRow& input, int blocks, SampleRow& means);)

}  // namespace zrq::denoise::swdct
