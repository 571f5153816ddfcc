/*
 * Computes the sizes of the two memory blocks and places the handle's buffers in the first. One
 * pass of a Carver over `base` sets the pointers and adds up the size, so the two cannot disagree.
 * The second block is only measured: every module has its own formula, and the largest among the
 * enabled ones is returned, not their sum.
 */
#include "algo/color/memory.h"

#include <algorithm>

#include "algo/color/fringe/fringe.h"

namespace zrq::color {
namespace {

constexpr uint32_t kHandleBytes = 384;

uint64_t ZrqColorCcmCalibScratchSize(uint64_t patches) {
  const uint64_t arrays =
      Round128(patches) + 2 * Round128(3 * patches) + 4 * Round128(12 * patches);
  constexpr uint64_t kTables = 512;
  constexpr uint64_t kRefinement = 21120;
  const uint64_t freeFit = Round128(704 * patches + 2688);
  // The two share one region, so the larger counts. Up to 26 patches that is kRefinement; at 27,
  // 704 × 27 + 2688 = 21696 exceeds it.
  return arrays + kTables + std::max(kRefinement, freeFit);
}

// A spline through all nodes has four more unknowns, for its affine part.
uint64_t ZrqColorClutCalibScratchSize(uint64_t nodes) {
  const uint64_t unknowns = nodes + 4;
  const uint64_t vectors = Round128(12 * nodes) + 7 * Round128(4 * unknowns) + Round128(4 * nodes);
  // The squared terms dominate. A lattice of 9 per side has 729 nodes and 733 unknowns, so each of
  // the three holds 4 × 733² = 2,149,156 bytes before rounding.
  return vectors + 3 * Round128(4 * unknowns * unknowns) + Round128(8 * unknowns * (nodes + 11));
}

uint64_t ZrqColorPurpleFringeScratchSize(uint64_t width, uint64_t height) {
  // A window of k samples at n positions spans n + k - 1 of them: 10 positions of a window of 5
  // span 14.
  constexpr uint64_t kPadding = kMaxKernelSize - 1;
  return PlaneBytes(width + kPadding, height + kPadding, 3) + PlaneBytes(width, height, 1) +
         PlaneBytes(width + 2, height + 2, 1) + 2 * PlaneBytes(kMaxKernelSize, kMaxKernelSize, 4);
}

uint64_t ZrqColorWbCalibScratchSize(uint64_t patches) { return 6 * Round128(patches); }

uint64_t ZrqColorStatisticsScratchSize(uint64_t width, uint64_t height) {
  return 3 * PlaneBytes(width, height, 1);
}

uint64_t ZrqColorGammaScratchSize() { return kMaxToneEntries * sizeof(uint16_t); }

}  // namespace

uint64_t ZrqColorLayoutPersistent(const ZRQISP_COLOR_CREATE_PARAM& param, void* base,
                                  Handle& handle) {
  Carver carver(base);
  // The order of the calls is the layout: adding, dropping or swapping one moves the regions
  // behind it.
  carver.TakeBytes<Handle, kHandleBytes>();
  handle.calib.measured = carver.Take<Color>(param.nMaxPatchesNum);
  handle.calib.reference = carver.Take<Color>(param.nMaxPatchesNum);
  // The room of the fitted colours and their errors, which go straight to the caller.
  carver.Take<Color>(param.nMaxPatchesNum);
  carver.Take<float>(param.nMaxPatchesNum);
  handle.tone.curve = carver.Take<uint16_t>(kMaxToneEntries);
  handle.tone.table = carver.Take<uint16_t>(kMaxToneEntries);
  handle.calib.table = carver.Take<uint16_t>(kMaxToneEntries);
  handle.tables.store = carver.Take<ZRQ_COLOR_CLUT_CELL>(kMaxClutCells);
  handle.tables.rgbTable = carver.Take<uint8_t>(ZrqColorLutBlockSize());
  // The room of two colour images, of which only the byte after the RGB table is ever read.
  for (int plane = 0; plane < 6; ++plane) carver.Take<uint8_t>(param.nWidth, param.nHeight);
  handle.tables.kept.lattice = carver.Take<int32_t>(3, kMaxClutSize * kMaxClutSize * kMaxClutSize);
  return carver.used();
}

uint64_t ZrqColorLayoutScratch(const ZRQISP_COLOR_CREATE_PARAM& param) {
  // A negative size counts as 0; converted directly, -1 would become 2^64 - 1.
  const uint64_t clutSize = std::max(param.nMaxClutSize, 0);
  const struct {
    uint32_t module;
    uint64_t bytes;
  } needs[] = {
      {kModuleCcmCalib, ZrqColorCcmCalibScratchSize(param.nMaxPatchesNum)},
      {kModuleClutCalib, ZrqColorClutCalibScratchSize(clutSize * clutSize * clutSize)},
      {kModuleFringe, ZrqColorPurpleFringeScratchSize(param.nWidth, param.nHeight)},
      {kModuleWbCalib, ZrqColorWbCalibScratchSize(std::max(param.nWbPatchesNum, 0))},
      {kModuleStatistics, ZrqColorStatisticsScratchSize(param.nWidth, param.nHeight)},
      {kModuleGamma, ZrqColorGammaScratchSize()},
  };
  uint64_t largest = 0;
  for (const auto& need : needs) {
    if (param.nModuEnable & need.module) largest = std::max(largest, need.bytes);
  }
  return largest;
}

}  // namespace zrq::color
