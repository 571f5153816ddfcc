// The method's two steps, as an Interpolator runs them.

#pragma once

#include "algo/cfa/nh/chroma.h"
#include "algo/cfa/nh/green.h"
#include "algo/cfa/request.h"

namespace zrq::cfa::nh {

template <class T>
struct Steps {
  using Sample = T;
  // A sample above its depth counts as the largest, or it would wrap to black in an 8-bit output.
  static constexpr bool kLimitsSamples = true;

  void Green(const Request& request, Window<T, 2> mosaic, int y, T* green) const {
    if (request.sites().IsBayer()) {
      const auto greenRow = ZRQ_TIERED(GreenRow<T, Candidates::kDifferenceOrRatio>)[request.tier];
      greenRow(mosaic, request.sites().ColorColumn(y), policy, green);
    } else {
      const auto greenRow = ZRQ_TIERED(GreenRowBetweenGreens<T>)[request.tier];
      greenRow(mosaic, policy, green);
    }
  }

  ColorRows<const T> Chroma(const Request& request, Window<T, 1> mosaic, Window<T, 1> green, int y,
                            ColorRows<T> room) const {
    const auto chromaRow = ZRQ_TIERED(ChromaRow<T>)[request.tier];
    chromaRow({mosaic, green, green.Row(0), room.red, room.blue}, request.sites(), y, policy);
    return {room.red, green.Row(0), room.blue};
  }

  RowPolicy policy;
};

}  // namespace zrq::cfa::nh
