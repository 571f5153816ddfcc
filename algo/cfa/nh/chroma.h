// The chroma step. A missing red or blue comes from two opposite neighbours of that colour: each
// adds its difference from green to the site's green, and the one whose green is closer weighs
// more. Where those neighbours lie on the diagonals, the diagonal of the smaller gradient wins.

#pragma once

#include "algo/cfa/nh/policy.h"
#include "algo/cfa/pattern.h"
#include "algo/cfa/rows.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa::nh {

// The inputs need a border of one column.
template <class T>
struct ChromaRows {
  Window<T, 1> mosaic, green;
  const T* greenSites;  // The middle row of either: it gives the green sites their own green.
  T* red;
  T* blue;
};

// Fills red and blue in every column of image row y, at the source's depth, in either geometry.
ZRQ_DECLARE_TIERED(template <class T>
                   void ChromaRow(const ChromaRows<T>& rows, Sites sites, int y, RowPolicy policy);)

}  // namespace zrq::cfa::nh
