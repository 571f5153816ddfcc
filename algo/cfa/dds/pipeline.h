// The steps of DDS over one band. Each runs only as far ahead as the next one needs, so a band of
// any height keeps eighteen rows.

#pragma once

#include <algorithm>
#include <cstdint>

#include "algo/cfa/green_rows.h"
#include "algo/cfa/nh/steps.h"
#include "algo/cfa/smoothing.h"
#include "algo/runtime/ray_filter.h"

namespace zrq::cfa::dds {

// Those of CFA_NH, but green has no estimate by the colour ratio.
template <class T>
struct Steps : nh::Steps<T> {
  // A sample above its depth enters green as it is. Denoising limits both planes.
  static constexpr bool kLimitsSamples = false;

  void Green(const Request& request, Window<T, 2> mosaic, int y, T* green) const {
    const auto greenRow = ZRQ_TIERED_IN(nh, GreenRow<T, nh::Candidates::kDifference>)[request.tier];
    greenRow(mosaic, request.sites().ColorColumn(y), this->policy, green);
  }
};

template <class T>
class Pipeline {
 public:
  static uint64_t ScratchBytes(int width) { return Buffers(Carver(), width).bytes; }

  Pipeline(const Request& request, Steps<T> steps, const RayFilter& filter, Band band)
      : request_(request),
        steps_(steps),
        filter_(filter),
        rows_(Carver(band.scratch), request.width),
        y_(band.begin) {
    const int first = y_ - 1;
    rows_.noisy.Begin(request_, first - kRayReach);
    for (int dy = -kRayReach; dy < kRayReach; ++dy) CompleteGreen(first + dy);
    Prepare(first);
    Prepare(y_);
  }

  // The band's rows in turn. Each lasts until the next call.
  ColorRows<const T> NextRow() {
    const int y = y_++;
    Prepare(y + 1);
    return steps_.Chroma(
        request_, WindowAround<T, 1>(rows_.mosaic, y), WindowAround<T, 1>(rows_.green, y), y,
        {.red = rows_.colors.Row(0), .green = nullptr, .blue = rows_.colors.Row(1)});
  }

 private:
  static constexpr int kRayReach = 2;

  struct Buffers {
    Buffers(Carver carver, int width)
        : noisy(carver, width),
          mosaic(carver, width),
          green(carver, width),
          colors(carver, width),
          bytes(carver.used()) {}

    GreenRows<Steps<T>, 2 * kRayReach + 1> noisy;
    RowRing<T, 3> mosaic, green;
    RowRing<T, 2> colors;
    uint64_t bytes;
  };

  void CompleteGreen(int y) { rows_.noisy.Complete(request_, steps_, y); }

  // The border is neither denoised nor mirrored again: red and blue at the image's edge see the
  // noisy green beyond it.
  void DenoiseGreen(int y) {
    const int width = request_.width;
    const T* noisy = rows_.noisy.green.Row(y);
    T* green = rows_.green.Row(y);
    green[-1] = noisy[-1];
    green[width] = noisy[width];
    if (y < 0 || y >= request_.height) {
      std::copy_n(noisy, width, green);
    } else {
      const auto filterRow = ZRQ_TIERED_IN(zrq, RayFilterRow<T>)[request_.tier];
      filterRow(filter_, WindowAround<T, kRayReach>(rows_.noisy.green, y).rows, green, width);
    }
  }

  // The mosaic moves with green, so that the colour differences stay.
  void CorrectMosaic(int y) {
    const auto addDiff = ZRQ_TIERED_IN(cfa, ZrqCfaAddDiff<T>)[request_.tier];
    addDiff(rows_.noisy.green.Row(y) - 1, rows_.noisy.mosaic.Row(y) - 1, rows_.green.Row(y) - 1,
            rows_.mosaic.Row(y) - 1, request_.width + 2, request_.data.Max());
  }

  // Makes row y of both inputs of the chroma step, with a border of one column.
  void Prepare(int y) {
    CompleteGreen(y + kRayReach);
    DenoiseGreen(y);
    CorrectMosaic(y);
  }

  const Request& request_;
  const Steps<T> steps_;
  const RayFilter& filter_;
  const Buffers rows_;
  int y_;
};

}  // namespace zrq::cfa::dds
