// Conversions that are defined for every value a caller can send.

#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace zrq::color {

// What does not fit, or is not a number, becomes the smallest integer.
constexpr int32_t TruncateToInt32(double value) {
  return value > INT32_MIN && value < -double{INT32_MIN} ? static_cast<int32_t>(value) : INT32_MIN;
}

// Marks a point at which a value is rounded to single precision.
constexpr float Single(double value) { return static_cast<float>(value); }

// An entry of a matrix or a node of a lattice, as a multiple of 1 / scale.
constexpr int32_t Quantise(float value, int32_t scale) {
  return TruncateToInt32(double{value} * static_cast<float>(scale));
}

// Limits a value to [0, max] and truncates it. What is not a number becomes 0.
constexpr int TruncateToSample(double value, int max) {
  return value > 0 ? static_cast<int>(std::min<double>(value, max)) : 0;
}

// Whether a matrix may have this scale. One below 1 passes, and divides by 1.
constexpr bool IsMatrixScale(int32_t scale) {
  return scale < 1 || std::has_single_bit<uint32_t>(scale);
}

// ⌊log2 scale⌋.
constexpr int ShiftOf(int32_t scale) {
  return static_cast<int>(std::bit_width<uint32_t>(std::max(scale, 1))) - 1;
}

}  // namespace zrq::color
