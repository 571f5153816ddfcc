// The weights by which the tail of a row blends two estimates.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace zrq::cfa::nh {

inline constexpr int kWeightBits = 5;  // Two weights sum to 32.
inline constexpr int kMaxLevel = 32;   // Of a gradient between samples within their depth.

// Entry [i][j] weighs the side of level i against that of level j. It is j / (i + j) to the nearest
// 32nd, where level 0 counts as 1, so the smoother side weighs more.
inline constexpr auto ZrqCfaInvGradWeight33 = [] {
  std::array<std::array<uint8_t, kMaxLevel + 1>, kMaxLevel + 1> table{};
  for (int i = 0; i <= kMaxLevel; ++i) {
    for (int j = 0; j <= kMaxLevel; ++j) {
      const int other = std::max(j, 1);
      const int sum = std::max(i, 1) + other;
      table[i][j] = static_cast<uint8_t>(((2 * other << kWeightBits) + sum) / (2 * sum));
    }
  }
  return table;
}();

}  // namespace zrq::cfa::nh
