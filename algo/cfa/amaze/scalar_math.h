// The small functions from which the steps of AMaZE are built below the AVX2 tier. Their results
// depend on these bit for bit.

#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace zrq::cfa {

// x / 2^k by lowering the exponent. Only zero is spared: the result must be a normal number.
constexpr float ZrqScaleDownF32(float x, uint32_t k) {
  constexpr int kMantissaBits = 23;
  const auto bits = std::bit_cast<uint32_t>(x);
  return bits << 1 == 0 ? x : std::bit_cast<float>(bits - (k << kMantissaBits));
}

constexpr float ZrqHalfF32(float x) { return ZrqScaleDownF32(x, 1); }

constexpr float ZrqSquareF32(float x) { return x * x; }

// From c at a = 0 to b at a = 1, rounded once.
constexpr float ZrqLerpF32(float a, float b, float c) {
  return static_cast<float>(a * (double{b} - c) + c);
}

// x limited to the range between a and b, in whichever order they come.
constexpr float ZrqClampF32(float a, float b, float x) {
  return std::max(std::min(std::max(a, b), x), std::min(a, b));
}

// The colour at a place of the mosaic, from the four of its cell in row order.
constexpr uint8_t ZrqPatternAt(const uint8_t* cell, int row, int column) {
  return cell[2 * (row & 1) + (column & 1)];
}

}  // namespace zrq::cfa
