// Operations that map each sample through a table: contrast, and tone tables. By convention the
// first row of a region stays as it is.

#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "algo/enhance/core.h"

namespace zrq::enhance {

// A tone table has an entry for each value: a byte for 8 bits, else a 16-bit word.
constexpr uint32_t ToneTableBytes(int bits) { return (bits > 8 ? 2u : 1u) << bits; }

struct Curve {
  // A NaN fails each of these.
  bool IsValid() const {
    return gamma >= FLT_EPSILON && std::abs(contrast) <= 1 && std::abs(lum) <= 1;
  }

  float contrast, gamma, lum;
};

// The table need not be aligned.
void ZrqLutGen(Curve curve, int bits, void* table);

// A sample above the depth's maximum takes the last entry.
template <class T>
void ZrqLutApply(const PlanePair<T>& region, int bits, const void* table, const Run& run);

// v + (v − mean) × factor, with the mean of the whole region.
template <class T>
void ZrqContrast(const PlanePair<T>& region, int bits, float factor, const Run& run);

}  // namespace zrq::enhance
