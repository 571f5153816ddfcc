// The optional step between a method's green and its chroma ("FilterType" 1). Green becomes the
// mean of each 2 × 2 block, and the mosaic moves with it, so that the colour differences stay:
//
//   T = (G + left + above + above left) >> 2        mosaic = clamp(mosaic + T - G, 0, max)
//
// The block is not centred on its pixel, so the picture moves by half a pixel. Column 0 and row 0
// stand in for their missing neighbours. Every tier gives the same result.

#pragma once

#include <cstdint>

#include "algo/cfa/pattern.h"
#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa {

// An output may be its own input.
template <class T>
struct SmoothingPlanes {
  Plane<const T> green, mosaic;
  Plane<T> greenOut, mosaicOut;
  int width;
  int max;
  bool smooth = true;  // If not, the inputs are copied.
};

ZRQ_DECLARE_TIERED(
    // out = clamp(mosaic + newGreen - green, 0, max). `out` may be `mosaic`.
    template <class T> void ZrqCfaAddDiff(const T* green, const T* mosaic, const T* newGreen,
                                          T* out, int width, int max);

    // One row. `above` is the green row before it, not yet smoothed. An output may be its own
    // input, and `greenOut` may also be `above`.
    template <class T> void SmoothRow(const T* above, const T* green, const T* mosaic, T* greenOut,
                                      T* mosaicOut, int width, int max);

    // The rows [begin, end). It reads green row begin - 1, which no other band may have smoothed.
    template <class T> void ZrqCfaSmooth(const SmoothingPlanes<T>& planes, int begin, int end);

    // The same for a whole plane whose green rows hold only the values of the red and blue sites,
    // side by side. The green sites have theirs in the mosaic. `scratch` holds two rows.
    template <class T>
    void ZrqCfaSmoothPhase(const SmoothingPlanes<T>& planes, int height, Sites sites, T* scratch);)

}  // namespace zrq::cfa
