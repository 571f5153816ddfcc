// The frame of the methods that complete green first: padding, green, smoothing and chroma over one
// band. Each step runs only as far ahead as the next one needs, so a band of any height keeps
// seventeen rows.

#pragma once

#include <algorithm>
#include <cstdint>

#include "algo/cfa/packing.h"
#include "algo/cfa/padding.h"
#include "algo/cfa/request.h"
#include "algo/cfa/rows.h"
#include "algo/cfa/smoothing.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::cfa {

// A method's Steps have
//
//   Sample                                       the source's sample type
//   kLimitsSamples                               whether padding limits them to their depth
//   kGivesGreenBorder                            only if Green fills its border itself
//   Green(request, mosaic, y, green)             completes a row that has red or blue sites
//   Chroma(request, mosaic, green, y, room)      gives the finished row, using what it needs of
//   `room`
template <class Steps>
class Interpolator {
 public:
  using T = typename Steps::Sample;

  static uint64_t ScratchBytes(int width) { return Buffers(Carver(), width).bytes; }

  Interpolator(const Request& request, Steps steps, Band band)
      : request_(request),
        steps_(steps),
        smooth_(request.run.FilterType == 1),
        rows_(Carver(band.scratch), request.width),
        y_(band.begin) {
    const int firstGreen = smooth_ ? y_ - 2 : y_ - 1;
    for (int y = firstGreen - kBorder; y < firstGreen + kBorder; ++y) Pad(y);
    if (smooth_) CompleteGreen(firstGreen);
    Prepare(y_ - 1);
    Prepare(y_);
  }

  // The band's rows in turn. Each lasts until the next call.
  ColorRows<const T> NextRow() {
    const int y = y_++;
    Prepare(y + 1);
    const auto mosaic =
        smooth_ ? WindowAround<T, 1>(rows_.smoothMosaic, y) : WindowAround<T, 1>(rows_.mosaic, y);
    const auto green = WindowAround<T, 1>(smooth_ ? rows_.smoothGreen : rows_.green, y);
    const ColorRows<T> room{rows_.colors.Row(0), rows_.colors.Row(1), rows_.colors.Row(2)};
    return steps_.Chroma(request_, mosaic, green, y, room);
  }

 private:
  // How far a green step reaches.
  static constexpr int kBorder = 2;

  struct Buffers {
    Buffers(Carver carver, int width)
        : mosaic(carver, width),
          green(carver, width),
          smoothMosaic(carver, width),
          smoothGreen(carver, width),
          colors(carver, width),
          bytes(carver.used()) {}

    RowRing<T, 5> mosaic;
    RowRing<T, 3> green, smoothMosaic, smoothGreen, colors;
    uint64_t bytes;
  };

  void Pad(int y) {
    const auto pad = ZRQ_TIERED(ZrqCfaPadStrip<T>)[request_.tier];
    pad(request_.Source<T>(), {request_.width, request_.height, kBorder}, y, y + 1,
        {rows_.mosaic.Row(y), 0}, Steps::kLimitsSamples ? request_.data.Max() : kNoLimit);
  }

  // Green's border is the mirror of the green inside. Above and below the image that needs no copy:
  // a step treats up and down alike, so mirrored rows of the mosaic give the mirrored row of green.
  void CompleteGreen(int y) {
    Pad(y + kBorder);
    T* green = rows_.green.Row(y);
    if (request_.sites().IsBayer() || request_.sites().IsRedRow(y)) {
      steps_.Green(request_, WindowAround<T, kBorder>(rows_.mosaic, y), y, green);
    } else {
      std::copy_n(rows_.mosaic.Row(y), request_.width, green);
    }
    if constexpr (!requires { Steps::kGivesGreenBorder; })
      MirrorColumns(green, request_.width, kBorder);
  }

  // The borders are smoothed with their rows, and not mirrored again.
  void Smooth(int y) {
    const auto smoothRow = ZRQ_TIERED(SmoothRow<T>)[request_.tier];
    smoothRow(rows_.green.Row(y - 1) - kBorder, rows_.green.Row(y) - kBorder,
              rows_.mosaic.Row(y) - kBorder, rows_.smoothGreen.Row(y) - kBorder,
              rows_.smoothMosaic.Row(y) - kBorder, request_.width + 2 * kBorder,
              request_.data.Max());
  }

  // Makes row y of both inputs of the chroma step.
  void Prepare(int y) {
    CompleteGreen(y);
    if (smooth_) Smooth(y);
  }

  const Request& request_;
  const Steps steps_;
  const bool smooth_;
  const Buffers rows_;
  int y_;
};

// Writes the whole output, in one run of the pool. finishRow, if any, has the last word on each
// row.
template <class Steps>
void Interpolate(const Request& request, Steps steps,
                 void (*finishRow)(const Request&, int y) = nullptr) {
  using T = typename Steps::Sample;
  const auto pack = ZRQ_TIERED(PackRow<T, T>)[request.tier];
  const BandPlan plan{.scratchBytes = Interpolator<Steps>::ScratchBytes(request.width),
                      .work = request.work};
  ForEachBand(request.run.workers, request.height, plan, [&](Band band) {
    Interpolator<Steps> interpolator(request, steps, band);
    for (int y = band.begin; y < band.end; ++y) {
      const ColorRows<const T> row = interpolator.NextRow();
      pack(request, y, row.red, row.green, row.blue);
      if (finishRow) finishRow(request, y);
    }
  });
}

}  // namespace zrq::cfa
