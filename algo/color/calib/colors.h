// Colours as the calibrations compute with them.

#pragma once

#include <array>
#include <cmath>

namespace zrq::color {

// Red, green and blue, nominally from 0 to 1.
using Color = std::array<float, 3>;

// The colour with the channels channel(0), channel(1) and channel(2).
template <class Channel>
constexpr Color ColorOf(const Channel& channel) {
  return {static_cast<float>(channel(0)), static_cast<float>(channel(1)),
          static_cast<float>(channel(2))};
}

// Summed in the precision of Sum.
template <class Sum = float>
float SquaredDistance(const Color& a, const Color& b) {
  const Sum red = Sum{a[0]} - b[0], green = Sum{a[1]} - b[1], blue = Sum{a[2]} - b[2];
  return static_cast<float>(red * red + green * green + blue * blue);
}

template <class Sum = float>
float Distance(const Color& a, const Color& b) {
  return std::sqrt(SquaredDistance<Sum>(a, b));
}

}  // namespace zrq::color
