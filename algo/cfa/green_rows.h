// The padded mosaic of a band and its completed green, made row by row from the top.

#pragma once

#include <algorithm>

#include "algo/cfa/padding.h"
#include "algo/cfa/request.h"
#include "algo/cfa/rows.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::cfa {

// How far a green step reaches, and the border of both planes.
inline constexpr int kGreenBorder = 2;

// A method's Steps have
//
//   Sample                             the source's sample type
//   kLimitsSamples                     whether padding limits them to their depth
//   kGivesGreenBorder                  only if Green fills its border itself
//   Green(request, mosaic, y, green)   completes a row that has red or blue sites
template <class Steps, int kGreenRows>
struct GreenRows {
  using T = typename Steps::Sample;

  GreenRows(Carver& carver, int width) : mosaic(carver, width), green(carver, width) {}

  // Row y is the first to be completed.
  void Begin(const Request& request, int y) const {
    for (int dy = -kGreenBorder; dy < kGreenBorder; ++dy) Pad(request, y + dy);
  }

  // Green's border is the mirror of the green inside. Above and below the image that needs no copy:
  // a step treats up and down alike, so mirrored rows of the mosaic give the mirrored row of green.
  void Complete(const Request& request, const Steps& steps, int y) const {
    Pad(request, y + kGreenBorder);
    if (request.sites().IsBayer() || request.sites().IsRedRow(y)) {
      steps.Green(request, WindowAround<T, kGreenBorder>(mosaic, y), y, green.Row(y));
    } else {
      std::copy_n(mosaic.Row(y), request.width, green.Row(y));
    }
    if constexpr (!requires { Steps::kGivesGreenBorder; }) {
      MirrorColumns(green.Row(y), request.width, kGreenBorder);
    }
  }

  RowRing<T, 2 * kGreenBorder + 1> mosaic;
  RowRing<T, kGreenRows> green;

 private:
  void Pad(const Request& request, int y) const {
    const auto pad = ZRQ_TIERED(ZrqCfaPadStrip<T>)[request.tier];
    pad(request.Source<T>(), {request.width, request.height, kGreenBorder}, y, y + 1,
        {mosaic.Row(y), 0}, Steps::kLimitsSamples ? request.data.Max() : kNoLimit);
  }
};

}  // namespace zrq::cfa
