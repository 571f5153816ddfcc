// How the columns of a row blend two estimates, which is all that the tiers differ in. The leading
// columns, the body, divide by the sum of two gradients. The others, the tail, take a weight from a
// table. Both are kept as they are: callers compare their pictures bit for bit.

#pragma once

#include <algorithm>

#include "algo/runtime/tier.h"

namespace zrq::cfa::nh {

// Of the quotients for red and blue; green's are always truncated. Half the divisor is added in
// either case, so kNearest lies half a count high: a flat 101 gives 102.
enum class Rounding { kTruncated, kNearest };

// The code of a vector tier follows any policy. That of the plain tier has no body.
struct RowPolicy {
  int width;
  int bits;
  int bodyEnd;  // Even, and at least 0.
  Rounding rounding;
};

// Whole blocks of 16 or 32 bytes, which leave the tail at least a block less three columns.
constexpr int BodyEnd(Tier tier, int width, int bits) {
  if (tier == Tier::kPlain) return 0;
  const int block = (tier == Tier::kAvx2 ? 32 : 16) / (bits == 8 ? 1 : 2);
  return std::max(width - (block - 3), 0) / block * block;
}

constexpr RowPolicy PolicyOf(Tier tier, int width, int bits) {
  return {.width = width,
          .bits = bits,
          .bodyEnd = BodyEnd(tier, width, bits),
          .rounding = tier == Tier::kSse42 ? Rounding::kNearest : Rounding::kTruncated};
}

}  // namespace zrq::cfa::nh
