// The chain of stages from which every correction of single pixels chooses. The source is read
// once and the destination written once.

#pragma once

#include <cstdint>
#include <optional>

#include "algo/color/clut.h"
#include "algo/color/matrix.h"
#include "algo/color/six_axis.h"
#include "algo/runtime/bands.h"
#include "algo/runtime/image.h"

namespace zrq::color {

// In their order. Each clamps before the next, so gains and matrix cannot be made one matrix.
struct Stages {
  std::optional<Matrix> gains;
  std::optional<Matrix> matrix;
  // At most one of these four. The first three are for bytes, the last is for words.
  std::optional<AxisFactors> sixAxis;
  std::optional<CellClut> cells;
  const uint8_t* rgbTable = nullptr;
  std::optional<NodeClut> nodes;
  const uint16_t* tone = nullptr;
};

// Of the destination only the planes are read. A mono image can have no stage but the tone table.
void ZrqColorTransform(Stages stages, const ZRQ_IMAGE& source, int bits,
                       const ZRQ_IMAGE& destination, Workers workers);

}  // namespace zrq::color
