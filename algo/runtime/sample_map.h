// A table that gives each sample a new value: v becomes table[min(v, last)] >> shift, cut to the
// sample's width. Every tier gives the same result.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "algo/runtime/tier.h"

namespace zrq {

// It refers to the table.
template <class T>
struct SampleMap {
  const T* table;
  int last;
  int shift = 0;
};

// For bytes it holds a copy, laid out for the vector tiers too.
template <>
struct SampleMap<uint8_t> {
  static constexpr int kRow = 16;  // What one byte shuffle reaches.
  static constexpr int kHalf = 128;

  template <class Entry>
  SampleMap(const Entry* table, int last, int shift = 0) {
    for (int i = 0; i < 2 * kHalf; ++i) {
      entries[i] = static_cast<uint8_t>(table[std::min(i, last)] >> shift);
      steps[i] = entries[i] ^ (i % kHalf < kRow ? 0 : entries[i - kRow]);
    }
  }

  uint8_t entries[2 * kHalf];
  // An entry is the XOR of its column in all rows of its half up to its own.
  alignas(kRow) uint8_t steps[2 * kHalf];
};

// `out` may be `in`.
ZRQ_DECLARE_TIERED(template <class T>
                   void MapSamples(const SampleMap<T>& map, const T* in, T* out, size_t count);)

}  // namespace zrq
