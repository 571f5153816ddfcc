// The steps of the method over one band: padding, green, smoothing and chroma. Each runs only as
// far ahead as the next one needs, so a band of any height keeps sixteen rows.

#pragma once

#include <cstdint>

#include "algo/cfa/nh/policy.h"
#include "algo/cfa/nh/rows.h"
#include "algo/cfa/request.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::cfa::nh {

// One row of the picture, at the source's depth.
template <class T>
struct ColorRows {
  const T* red;
  const T* green;
  const T* blue;
};

template <class T>
class Interpolator {
 public:
  static uint64_t ScratchBytes(int width);

  Interpolator(const Request& request, RowPolicy policy, Band band);

  // The band's rows in turn. Each lasts until the next call.
  ColorRows<T> NextRow();

 private:
  struct Buffers {
    Buffers(Carver carver, int width);

    RowRing<T, 5> mosaic;
    RowRing<T, 3> green, smoothMosaic, smoothGreen;
    RowRing<T, 1> red, blue;
    uint64_t bytes;
  };

  void Pad(int y);
  void CompleteGreen(int y);
  void Smooth(int y);
  // Makes row y of both inputs of the chroma step.
  void Prepare(int y);

  const Request& request_;
  const RowPolicy policy_;
  const bool smooth_;
  const Buffers rows_;
  int y_;
};

}  // namespace zrq::cfa::nh
