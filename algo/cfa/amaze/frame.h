// The frame that is cut into tiles: the image mirrored about its edges, and the result mirrored
// once more by a tile's margin. It is never stored; a tile fetches its samples from the source.
//
// Both borders are even, so a site has the same colour in image, frame and tile.

#pragma once

#include <algorithm>

#include "algo/cfa/request.h"

namespace zrq::cfa::amaze {

// Tiles begin at the frame's corner, and each keeps all but its margin. Pixels depend on this grid.
inline constexpr int kTileSize = 160;
inline constexpr int kTileMargin = 8;
inline constexpr int kTileStep = kTileSize - 2 * kTileMargin;

// The columns or the rows of a frame.
struct FrameAxis {
  constexpr int KeptSize() const { return imageSize + 2 * inner; }
  constexpr int Size() const { return KeptSize() + 2 * kTileMargin; }
  constexpr int Tiles() const { return (KeptSize() + kTileStep - 1) / kTileStep; }
  // Of the image within the frame.
  constexpr int Offset() const { return inner + kTileMargin; }

  // The line of the image that a line of the frame repeats. Past the frame, that of the last line.
  constexpr int ImageIndex(int frameIndex) const {
    int kept = std::min(frameIndex, Size() - 1) - kTileMargin;
    while (kept < -outer) kept += 2;
    while (kept >= KeptSize() + outer) kept -= 2;
    return Reflect(Reflect(kept, KeptSize()) - inner, imageSize);
  }

  int imageSize;
  int inner;  // The first border, for which the tiles also give green.
  int outer;  // How much of the second is mirrored. Beyond that the last two lines repeat.
};

struct Frame {
  FrameAxis columns, rows;
};

constexpr Frame FrameOf(const Request& request) {
  const bool avx2 = request.tier == Tier::kAvx2;
  const int inner = avx2 || request.data.bits == 8 ? 2 : 8;
  const int shortSide = std::min(request.width, request.height);
  const int outer = avx2 && shortSide < kTileMargin ? shortSide - 2 : kTileMargin;
  return {{request.width, inner, outer}, {request.height, inner, outer}};
}

}  // namespace zrq::cfa::amaze
