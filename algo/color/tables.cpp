/*
 * Serves two cached buffers: a store that holds either cell coefficients or interleaved nodes, and
 * an RGB table filled from a lattice or from six axes. Each lattice request first passes through
 * Keep, which compares contents and drops stale results, so the tags `form` and `mapping` tell
 * what each buffer still holds. ZrqColorSelectKernels must come before the first request for
 * cells, which carry its tier.
 */
#include "algo/color/tables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

namespace zrq::color {

// Single precision begins with SSE4.1: that kernel has no instruction of SSE4.2.
void ColorTables::ZrqColorSelectKernels() {
  const bool single = ReadCpuFeatures().SseLevel() >= kSse41;
  clutTier = single ? std::max(CurrentTier(), Tier::kSse42) : Tier::kPlain;
}

void ColorTables::Keep(const ZRQ_COLOR_CLUT& clut) {
  if (kept.size == clut.size && std::memcmp(kept.lattice, clut.lattice, clut.Bytes()) == 0) return;
  std::memcpy(kept.lattice, clut.lattice, clut.Bytes());
  kept.size = clut.size;
  form = Form::kNone;
  if (mapping == Mapping::kClut) mapping = Mapping::kNone;
}

CellClut ColorTables::CellsFor(const ZRQ_COLOR_CLUT& clut) {
  Keep(clut);
  auto* cells = static_cast<ZRQ_COLOR_CLUT_CELL*>(store);
  // Cells and nodes share the store, so requests that alternate between them rebuild it each time.
  if (std::exchange(form, Form::kCells) != Form::kCells) ZrqColorClutCellCoeffs(clut, cells);
  return {clut, cells, clutTier};
}

NodeClut ColorTables::NodesFor(const ZRQ_COLOR_CLUT& clut) {
  Keep(clut);
  auto* nodes = static_cast<ClutNode*>(store);
  if (std::exchange(form, Form::kNodes) != Form::kNodes) InterleaveNodes(clut, nodes);
  return {nodes, clut.size, InverseScale(clut)};
}

const uint8_t* ColorTables::RgbTableFor(const ZRQ_COLOR_CLUT& clut, Workers workers) {
  const CellClut cellClut = CellsFor(clut);
  // Keep does not compare the scale, so a change of scale alone is caught here.
  if (mapping != Mapping::kClut || kept.scale != clut.scale) {
    ZrqColorClutFillTable(cellClut, workers, rgbTable);
    mapping = Mapping::kClut;
    kept.scale = clut.scale;
  }
  return rgbTable;
}

const uint8_t* ColorTables::RgbTableFor(const Axes& axes, Workers workers) {
  if (!Holds(axes)) {
    ZrqColorSixAxisFillTable(axes, workers, rgbTable);
    mapping = Mapping::kSixAxis;
    // Updated only on a fill, so small drifts add up against the axes the table was made from.
    keptAxes = axes;
  }
  return rgbTable;
}

bool ColorTables::Holds(const Axes& axes) const {
  const auto alike = [](const Axis& a, const Axis& b) {
    return std::abs(a.tonal - b.tonal) <= FLT_EPSILON &&
           std::abs(a.saturation - b.saturation) <= FLT_EPSILON;
  };
  return mapping == Mapping::kSixAxis && std::ranges::equal(axes, keptAxes, alike);
}

}  // namespace zrq::color
