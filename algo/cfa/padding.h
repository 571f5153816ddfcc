// Borders by mirror reflection, so that kernels need no test for the edge. The outermost row or
// column is not repeated, which keeps the mosaic's phase.
//
// A padded plane is addressed like its image: its border has negative and too large indices.

#pragma once

#include <cstdint>

#include "algo/runtime/plane.h"
#include "algo/runtime/rows.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa {

struct PaddedSize {
  int width, height;  // Of the image.
  int border;
};

// Refills the border of a padded plane from its image.
template <class T>
void ZrqCfaMirrorFrame(Plane<T> plane, PaddedSize size) {
  const auto [width, height, border] = size;
  for (int y = 0; y < height; ++y) MirrorColumns(plane.Row(y), width, border);
  for (int i = 1; i <= border; ++i) {
    for (const int y : {-i, height - 1 + i}) {
      ZrqCopyRows<T>(plane.At(-border, Reflect(y, height)), plane.At(-border, y),
                     width + 2 * border, 1);
    }
  }
}

// Copies the border of a padded plane, and the image's first and last column with it.
template <class T>
void ZrqCfaCopyFrame(ConstPlane<T> from, Plane<T> to, PaddedSize size) {
  const auto [width, height, border] = size;
  for (const int y : {-border, height}) {
    ZrqCopyRows<T>(from.At(-border, y), to.At(-border, y), width + 2 * border, border);
  }
  for (const int x : {-border, width - 1}) {
    ZrqCopyRows<T>(from.At(x, 0), to.At(x, 0), border + 1, height);
  }
}

ZRQ_DECLARE_TIERED(
    // Writes the rows [begin, end) of the padded image, which may lie any distance outside it, with
    // no sample above `limit`. Row `begin` becomes row 0 of `strip`.
    template <class T> void ZrqCfaPadStrip(ConstPlane<T> image, PaddedSize size, int begin, int end,
                                           Plane<T> strip, int limit);

    template <class T> void ZrqCfaPad(ConstPlane<T> image, PaddedSize size, Plane<T> padded);)

}  // namespace zrq::cfa
