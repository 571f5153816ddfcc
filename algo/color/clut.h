// The CLUT stage. Bytes go through a polynomial for each cell of the lattice, which is trilinear
// interpolation multiplied out; words are interpolated between the nodes. Results are truncated and
// clamped.

#pragma once

#include <algorithm>
#include <cstdint>

#include "algo/color/color.h"
#include "algo/color/pixels.h"

namespace zrq::color {

inline constexpr int kMaxClutCells = (kMaxClutSize - 1) * (kMaxClutSize - 1) * (kMaxClutSize - 1);

constexpr float InverseScale(const ZRQ_COLOR_CLUT& clut) {
  return static_cast<float>(1.0 / clut.scale);
}

// The coefficients of 1, G, R, RG, B, GB, RB and RGB, each for red, green, blue and a spare lane.
struct ZRQ_COLOR_CLUT_CELL {
  alignas(16) float terms[8][4];
};

// Writes the (size - 1)³ cells, with blue running fastest.
void ZrqColorClutCellCoeffs(const ZRQ_COLOR_CLUT& clut, ZRQ_COLOR_CLUT_CELL* cells);

// A lattice whose cells have been written.
struct CellClut {
  CellClut(const ZRQ_COLOR_CLUT& clut, const ZRQ_COLOR_CLUT_CELL* clutCells, Tier kernelTier)
      : cells(clutCells),
        side(clut.size - 1),
        cellsPerLevel(static_cast<float>(side * (1.0 / 255))),
        inverseScale(InverseScale(clut)),
        tier(kernelTier) {}

  int IndexOf(int r, int g, int b) const {
    return (CellOf(r) * side + CellOf(g)) * side + CellOf(b);
  }
  int CellOf(int level) const {
    return std::min(static_cast<int>(level * cellsPerLevel), side - 1);
  }

  const ZRQ_COLOR_CLUT_CELL* cells;
  int side;
  double cellsPerLevel;
  float inverseScale;
  Tier tier;
};

// The values of red, green and blue at one node, and a spare lane.
struct ClutNode {
  alignas(32) double lanes[4];
};

// Writes the size³ nodes, and zeros as far as a cell that began at the last of them would reach.
void InterleaveNodes(const ZRQ_COLOR_CLUT& clut, ClutNode* nodes);

// A lattice whose nodes have been written.
struct NodeClut {
  const ClutNode* nodes;
  int size;
  float inverseScale;
};

ZRQ_DECLARE_TIERED(
    // In double precision on the plain tier, else in single.
    void ZrqColorClutEval(const CellClut& clut, Pixels<uint8_t>& pixels);

    // The same on every tier. A sample above `max` counts as `max`.
    void ZrqColorClutEval16(const NodeClut& clut, int max, Pixels<uint16_t>& pixels);)

}  // namespace zrq::color
