// The frame of the methods that complete green first: padding, green, smoothing and chroma over one
// band. Each step runs only as far ahead as the next one needs, so a band of any height keeps
// seventeen rows.

#pragma once

#include <cstdint>

#include "algo/cfa/green_rows.h"
#include "algo/cfa/packing.h"
#include "algo/cfa/request.h"
#include "algo/cfa/rows.h"
#include "algo/cfa/smoothing.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::cfa {

// Beside what GreenRows asks of them, a method's Steps have Chroma(request, mosaic, green, y,
// room), which gives the finished row and uses what it needs of `room`.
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
    rows_.raw.Begin(request_, firstGreen);
    if (smooth_) CompleteGreen(firstGreen);
    Prepare(y_ - 1);
    Prepare(y_);
  }

  // The band's rows in turn. Each lasts until the next call.
  ColorRows<const T> NextRow() {
    const int y = y_++;
    Prepare(y + 1);
    const auto mosaic = smooth_ ? WindowAround<T, 1>(rows_.smoothMosaic, y)
                                : WindowAround<T, 1>(rows_.raw.mosaic, y);
    const auto green = WindowAround<T, 1>(smooth_ ? rows_.smoothGreen : rows_.raw.green, y);
    const ColorRows<T> room{rows_.colors.Row(0), rows_.colors.Row(1), rows_.colors.Row(2)};
    return steps_.Chroma(request_, mosaic, green, y, room);
  }

 private:
  struct Buffers {
    Buffers(Carver carver, int width)
        : raw(carver, width),
          smoothMosaic(carver, width),
          smoothGreen(carver, width),
          colors(carver, width),
          bytes(carver.used()) {}

    GreenRows<Steps, 3> raw;
    RowRing<T, 3> smoothMosaic, smoothGreen, colors;
    uint64_t bytes;
  };

  void CompleteGreen(int y) { rows_.raw.Complete(request_, steps_, y); }

  // The borders are smoothed with their rows, and not mirrored again.
  void Smooth(int y) {
    const auto smoothRow = ZRQ_TIERED(SmoothRow<T>)[request_.tier];
    smoothRow(rows_.raw.green.Row(y - 1) - kGreenBorder, rows_.raw.green.Row(y) - kGreenBorder,
              rows_.raw.mosaic.Row(y) - kGreenBorder, rows_.smoothGreen.Row(y) - kGreenBorder,
              rows_.smoothMosaic.Row(y) - kGreenBorder, request_.width + 2 * kGreenBorder,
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
