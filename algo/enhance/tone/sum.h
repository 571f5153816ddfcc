// The sum of a row, from which contrast takes the mean.

#pragma once

#include <cstdint>

#include "algo/runtime/tier.h"

namespace zrq::enhance {

ZRQ_DECLARE_TIERED(template <class T> uint64_t SumRow(const T* in, int count);)

}  // namespace zrq::enhance
