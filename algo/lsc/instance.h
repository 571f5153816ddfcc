// What an instance holds, and the two things it does.

#pragma once

#include <cstdint>

#include "algo/lsc/lsc.h"
#include "algo/runtime/image.h"
#include "algo/runtime/tier.h"

namespace zrq::lsc {

// How a side of the image is cut into blocks. Each block is a cell of the grids, and there is one
// more cell beyond either end. Blocks and their offset are even, so they hold whole 2 × 2 quads.
struct Axis {
  int pixels;
  int cells;
  int block;   // In pixels.
  int offset;  // Of the first block; it centres the blocks on the image.
};

struct Settings {
  int FractionBits() const { return 16 - static_cast<int>(integerBits); }

  uint32_t method;
  uint32_t targetGray;
  uint32_t padCoef;
  uint32_t unused;
  uint32_t mode;
  uint32_t integerBits;
};

struct Instance {
  Axis across, down;
  FormatInfo format;
  Settings settings;
  uint16_t* grids;  // One for each place in a quad; null unless created for calibration.
};

template <class T>
void Calibrate(const Instance& instance, const T* flat, QEL_LSC_GAIN_MAP* gains);

// `destination` may be `source`. Every tier gives the same result.
ZRQ_DECLARE_TIERED(template <class T> void Correct(const Instance& instance, const T* source,
                                                   const QEL_LSC_GAIN_MAP* gains, T* destination);)

}  // namespace zrq::lsc
