// The last stage of a correction: each sample, whatever its channel, becomes its entry of a table.

#pragma once

#include <cstddef>
#include <cstdint>

#include "algo/runtime/tier.h"

namespace zrq::color {

// A null table is the identity.
template <class T>
struct ToneMap;

// A sample above `max` counts as `max`.
template <>
struct ToneMap<uint16_t> {
  const uint16_t* table;
  int max;
};

// A byte receives the low byte of its entry.
template <>
struct ToneMap<uint8_t> {
  static constexpr int kRow = 16;
  static constexpr int kHalf = 128;

  ToneMap(const uint16_t* entries, int /*max*/) : table(entries) {
    for (int i = 0; table && i < 2 * kHalf; ++i) {
      steps[i] = static_cast<uint8_t>(table[i] ^ (i % kHalf < kRow ? 0 : table[i - kRow]));
    }
  }

  const uint16_t* table;
  // For byte shuffles, which reach 16 entries: an entry is the XOR of its column in all rows of its
  // half up to its own.
  alignas(kRow) uint8_t steps[2 * kHalf];
};

// The destination may be the source.
ZRQ_DECLARE_TIERED(template <class T> void ZrqColorGammaRun(const ToneMap<T>& map, const T* source,
                                                            T* destination, size_t count);)

}  // namespace zrq::color
