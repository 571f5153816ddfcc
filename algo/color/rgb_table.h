// The RGB table: the result for each of the 256³ colours of 8 bits, as red, green and blue at byte
// 3 × (65536 R + 256 G + B).

#pragma once

#include <cstdint>

#include "algo/color/clut.h"
#include "algo/color/color.h"
#include "algo/color/pixels.h"
#include "algo/runtime/bands.h"

namespace zrq::color {

constexpr uint32_t ZrqColorLutBlockSize() { return 3 << 24; }

// The same bytes as ZrqColorClutEval gives.
void ZrqColorClutFillTable(const CellClut& clut, Workers workers, uint8_t* table);

// In floating point, so an entry can be one level off what ZrqColorSixAxisKernel gives.
void ZrqColorSixAxisFillTable(const Axes& axes, Workers workers, uint8_t* table);

// Reads entries as four bytes, so one more byte must follow the table.
void ZrqColorRgbTableApply(const uint8_t* table, Pixels<uint8_t>& pixels);

}  // namespace zrq::color
