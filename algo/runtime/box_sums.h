// The two passes over a row that the box filter is made of.

#pragma once

#include <cstdint>

#include "algo/runtime/box_filter.h"

namespace zrq {

ZRQ_DECLARE_TIERED(
    // Moves the window one row down.
    template <class T>
    void SlideColumnSums(const T* entering, const T* leaving, ColumnSum<T>* sums, int width);

    // Mean x is that of the sums from x on.
    template <class T>
    void ZrqBoxRowSum(const ColumnSum<T>* sums, const BoxInput<T>& input, T* means);)

}  // namespace zrq
