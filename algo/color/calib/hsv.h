// Hue, saturation and value, each from 0 to 1.

#pragma once

#include <algorithm>

#include "algo/color/calib/colors.h"

namespace zrq::color {

struct Hsv {
  static Hsv Of(const Color& color) {
    const auto [r, g, b] = color;
    const float value = std::max({r, g, b});
    const float chroma = value - std::min({r, g, b});
    // Greys, black included, get hue 0 and saturation 0 here, because the divisions by chroma
    // below would be by zero.
    if (chroma == 0) return {0, 0, value};
    const float sixths = value == r   ? (g - b) / chroma
                         : value == g ? (b - r) / chroma + 2
                                      : (r - g) / chroma + 4;
    // Sixths are negative only if red is largest and blue exceeds green: {1, 0, 0.5} gives -0.5,
    // so hue 0.917.
    return {sixths < 0 ? sixths / 6 + 1 : sixths / 6, chroma / value, value};
  }

  Color ToRgb() const {
    const int sixth = static_cast<int>(6 * hue);
    const float fraction = 6 * hue - static_cast<float>(sixth);
    const float low = value * (1 - saturation);
    const float falling = value * (1 - saturation * fraction);
    const float rising = value * (1 - saturation * (1 - fraction));
    const Color bySixth[] = {{value, rising, low},  {falling, value, low}, {low, value, rising},
                             {low, falling, value}, {rising, low, value},  {value, low, falling}};
    // Hue 1, which Of can return when a tiny negative is rounded, gives sixth 6 and fraction 0;
    // the remainder wraps it to the entry for hue 0.
    return bySixth[sixth % 6];
  }

  float hue, saturation, value;
};

}  // namespace zrq::color
