// The green step. At a red or blue site, green is estimated across and down, and the direction of
// the smaller gradient wins.

#pragma once

#include "algo/cfa/nh/policy.h"
#include "algo/cfa/rows.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa::nh {

// What carries a neighbour's green over to the site.
enum class Candidates {
  kDifference,
  // Or the colour ratio, where that lies closer to the two neighbours. No sample may exceed its
  // depth.
  kDifferenceOrRatio,
};

// The mosaic needs a border of two columns. That of `green` is left to the caller.
ZRQ_DECLARE_TIERED(
    // A row of a Bayer mosaic whose red or blue sites lie in the columns of parity `colorColumn`.
    // The green sites are copied.
    template <class T, Candidates kCandidates>
    void GreenRow(Window<T, 2> mosaic, int colorColumn, RowPolicy policy, T* green);

    // A row of red and blue in the second geometry. It has no green to its left and right, so the
    // mean of the four diagonal neighbours stands in for the estimate across.
    template <class T> void GreenRowBetweenGreens(Window<T, 2> mosaic, RowPolicy policy, T* green);)

}  // namespace zrq::cfa::nh
