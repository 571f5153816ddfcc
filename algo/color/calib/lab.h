// CIE Lab, and the CIEDE2000 difference of two colours in it.

#pragma once

#include "algo/color/calib/colors.h"

namespace zrq::color {

struct Lab {
  float l, a, b;
};

// From linear light with the primaries of sRGB. The fits have a conversion of their own, with the
// exponent 0.333 and a white that is slightly off; their results depend on it.
Lab ZrqColorRgbToLab(const Color& color);
Lab ZrqColorCcmRgbToLab(const Color& color);

enum class Lightness { kCounted, kIgnored };

float ZrqCiede2000(const Lab& first, const Lab& second, Lightness lightness = Lightness::kCounted);

}  // namespace zrq::color
