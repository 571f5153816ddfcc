// The method's two steps, row by row. Samples may exceed their depth; every estimate is limited.

#pragma once

#include "algo/cfa/pattern.h"
#include "algo/cfa/rows.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa::hamilton_adams {

// How green's two estimates are averaged where the gradients of a Bayer mosaic are equal.
enum class Tie { kExact, kHalvedFirst };

// Which row of what image.
struct RowInfo {
  Sites sites;
  int y;
  int width;
  int bits;
};

ZRQ_DECLARE_TIERED(
    // A row that has red or blue sites, of a mosaic with a border of two columns.
    template <class T> void GreenRow(Window<T, 2> mosaic, RowInfo row, Tie tie, T* green);

    // All three colours of a row, from inputs with a border of one column.
    template <class T>
    void ChromaRow(Window<T, 1> mosaic, Window<T, 1> green, RowInfo row, ColorRows<T> colors);)

}  // namespace zrq::cfa::hamilton_adams
