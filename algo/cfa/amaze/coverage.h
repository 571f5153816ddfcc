// Which sites of a tile each step computes. Everywhere else its result counts as 0, and later steps
// read some of those zeros. The vector tiers work in whole blocks, which may end short of what is
// read or far beyond the tile; through the weights, even those columns reach the pixels.

#pragma once

#include "algo/cfa/amaze/frame.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa::amaze {

// `left` is even. `right` and `bottom` lie outside.
struct Region {
  int left, top, right, bottom;
};

struct Coverage {
  Region mosaic;
  Region gradients;
  Region down, across;  // The estimates along each axis.
  Region limits;        // SSE4.2 limits its estimates in a pass of their own.
  Region weights;
  Region test;
  Region search;  // For the bounds of fine texture.
  Region refinement;
  Region kept;
};

constexpr Coverage CoverageOf(Tier tier, int width, int height) {
  const auto inside = [=](int margin) {
    return Region{margin, margin, width - margin, height - margin};
  };
  // From the margin on, blocks of columns until they reach column `end`.
  const auto blocks = [=](int margin, int block, int end, int bottom) {
    return Region{margin, margin, margin + (end - margin + block - 1) / block * block, bottom};
  };
  Coverage coverage{.mosaic = inside(0),
                    .gradients = inside(2),
                    .down = inside(4),
                    .across = inside(4),
                    .limits = inside(4),
                    .weights = inside(6),
                    .test = inside(6),
                    .search = inside(6),
                    .refinement = inside(kTileMargin),
                    .kept = inside(kTileMargin)};
  if (tier == Tier::kSse42) {
    coverage.down = coverage.across = blocks(4, 4, width - 7, height - 4);
    coverage.limits = blocks(4, 4, width - 4, height - 4);
    // No block of eight columns begins in the last one.
    if ((width - 7 - coverage.test.left) % 8 < 2) --coverage.test.right;
  } else if (tier == Tier::kAvx2) {
    // Rows come in pairs.
    const int even = height & ~1;
    coverage.mosaic = blocks(0, 32, width, height);
    coverage.gradients = blocks(2, 32, width + 2, height - 2);
    coverage.down = blocks(4, 16, width - 4, even - 4);
    coverage.across = blocks(4, 8, width - 4, even - 4);
    coverage.weights = blocks(6, 32, width - 6, even - 6);
    coverage.test = blocks(6, 16, width - 6, even - 6);
    coverage.refinement = blocks(kTileMargin, 32, width + kTileMargin, height + height % 2 - 8);
  }
  return coverage;
}

}  // namespace zrq::cfa::amaze
