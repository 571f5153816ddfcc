// RGB images are measured and filtered as one plane of brightness and two of colour, which are
// centred on 0. Every tier gives the same result.

#pragma once

#include <cstdint>

#include "algo/denoise/denoise.h"
#include "algo/runtime/interleave.h"

namespace zrq::denoise {

// The rows of an 8-bit RGB image. Packed pixels are all in the first plane.
struct RgbRows {
  static RgbRows Of(const ZRQ_IMAGE& image) {
    const bool packed = image.format == kFormatRgb8;
    const auto plane = [&](int i) { return static_cast<uint8_t*>(image.plane[packed ? 0 : i]); };
    return {{{plane(0), plane(1), plane(2)}, image.step[0]}, packed};
  }

  RgbRows From(ptrdiff_t y) const { return {planes.From(y), packed}; }

  // The image whose origin is pixel (x, y) of this one.
  RgbRows At(ptrdiff_t x, ptrdiff_t y) const {
    RgbRows rows = From(y);
    for (uint8_t*& plane : rows.planes.data) plane += packed ? 3 * x : x;
    return rows;
  }

  Planes<uint8_t> planes;
  bool packed;
};

// Added to a colour plane's sample, it gives the bin of its noise table.
inline constexpr float kChromaOffset = 127.5f;

ZRQ_DECLARE_TIERED(void ZrqDenoiseFromRgb(RgbSpace space, RgbRows rgb, Planes<float> planes,
                                          int width, int height);

                   // Clamps and truncates, so a grey v comes back from the opponent space as v - 1.
                   void ZrqDenoiseToRgb(RgbSpace space, Planes<float> planes, RgbRows rgb,
                                        int width, int height);)

}  // namespace zrq::denoise
