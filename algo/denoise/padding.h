// A plane with a mirrored border, so that a window needs no test for the edge. The outermost row or
// column is not repeated.

#pragma once

#include <cstdint>

#include "algo/runtime/plane.h"

namespace zrq::denoise {

// Writes (width + 2 × border) × (height + 2 × border) samples without gaps, or nothing unless the
// border is narrower than the plane.
template <class T>
void ZrqPadPlane(ConstPlane<T> source, int width, int height, T* padded, int border) {
  if (border < 0 || border >= width || border >= height) return;
  const Plane<T> image = Plane<T>{padded, width + 2 * ptrdiff_t{border}}.At(border, border);
  for (int y = -border; y < height + border; ++y) {
    ZrqCopyRows<T>(source.At(0, Reflect(y, height)), image.At(0, y), width, 1);
    MirrorColumns(image.Row(y), width, border);
  }
}

inline constexpr auto ZrqPadPlaneU8 = &ZrqPadPlane<uint8_t>;
inline constexpr auto ZrqPadPlaneU16 = &ZrqPadPlane<uint16_t>;

}  // namespace zrq::denoise
