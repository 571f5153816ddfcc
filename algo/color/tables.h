// The two large tables of a handle, a prepared lattice and the RGB table. Each is made when a
// request first needs it, and again only when what it was made from has changed.

#pragma once

#include <cstdint>

#include "algo/color/clut.h"
#include "algo/color/color.h"
#include "algo/color/rgb_table.h"
#include "algo/runtime/bands.h"

namespace zrq::color {

struct ColorTables {
  // Fixes the precision of the cells' polynomial for the life of the handle, so that a table made
  // earlier and an evaluation made now agree.
  void ZrqColorSelectKernels();

  CellClut CellsFor(const ZRQ_COLOR_CLUT& clut);
  NodeClut NodesFor(const ZRQ_COLOR_CLUT& clut);
  const uint8_t* RgbTableFor(const ZRQ_COLOR_CLUT& clut, Workers workers);
  const uint8_t* RgbTableFor(const Axes& axes, Workers workers);

  // Whether the RGB table serves these axes: none differs by more than FLT_EPSILON from its own.
  bool Holds(const Axes& axes) const;

  // Makes this the kept lattice, and forgets what was made from another.
  void Keep(const ZRQ_COLOR_CLUT& clut);

  enum class Form { kNone, kCells, kNodes };
  enum class Mapping { kNone, kClut, kSixAxis };

  void* store;  // Has room for the most cells, which is more than the most nodes take.
  uint8_t* rgbTable;
  Tier clutTier;
  Form form;        // What the store holds.
  Mapping mapping;  // What the RGB table holds.
  // A copy of the last lattice, of size 0 before the first, and the scale of a kClut mapping.
  ZRQ_COLOR_CLUT kept;
  Axes keptAxes;
};

}  // namespace zrq::color
