// The work of contrast and tone tables on one row. Every tier gives the same result.

#pragma once

#include <cstdint>

#include "algo/runtime/tier.h"

namespace zrq::enhance {

// Maps v to entries[min(v, last)] >> shift. For bytes it has 256 entries and no shift.
template <class T>
struct Table {
  const T* entries;
  int last;
  int shift;
};

ZRQ_DECLARE_TIERED(template <class T> void MapRow(const T* in, T* out, int count, Table<T> table);

                   template <class T> uint64_t SumRow(const T* in, int count);)

}  // namespace zrq::enhance
