// The steps of the fringe correction, each for one row. They work on a copy of the region in three
// planes with mirrored borders, and on row buffers. All may run up to kOverrun columns too far.

#pragma once

#include <array>
#include <cstdint>

#include "algo/runtime/interleave.h"

namespace zrq::color {

inline constexpr int kOverrun = 64;

// What a window of DropSaturation does at the edge of the region. Each way has its own rounding.
enum class Windows { kMirrored, kCut };

struct SaturationRow {
  int width;
  int kernelSize;
  int windowRows;
  const uint8_t* mask;
  const uint8_t* green;
  std::array<const uint16_t*, 3> sums;  // Over the window's rows, from column -kernelSize / 2 on.
  std::array<uint8_t*, 2> outer;        // The other two channels, corrected in place.
};

ZRQ_DECLARE_TIERED(
    // 1 where the Sobel gradient |Gx| + |Gy| of the plane's row 0 exceeds the threshold, else 0.
    void ZrqColorPfEdgeMap(Plane<const uint8_t> green, int width, int threshold, uint8_t* edges);

    // Not 0 for an edge, and for a pixel with more than five edges around it. The three rows of
    // edges begin one column earlier than the mask.
    void ZrqColorPfMaskDilate(std::array<const uint8_t*, 3> edges, int width, uint8_t* mask);

    // Moves the sums of the columns down by a row.
    void SlideSums(const uint8_t* entering, const uint8_t* leaving, int width, uint16_t* sums);

    // A masked pixel takes the mean colour of its window, scaled to its own green.
    template <Windows kWindows> void ZrqColorPfDropSaturation(const SaturationRow& row);)

// A masked pixel of the planes' row 0 takes its green plus the window's median difference from
// green. This changes the planes, so later pixels see it.
void ZrqColorPfChromaDenoise(const Planes<uint8_t>& planes, int width, int kernelSize,
                             const uint8_t* mask);

}  // namespace zrq::color
