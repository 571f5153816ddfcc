// What a checked request hands to a core: the samples, the settings and the means to work with.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/runtime/bands.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"

namespace zrq::enhance {

inline constexpr int kMaxRadius = 21;
inline constexpr int kMaxKernelLength = 2 * kMaxRadius + 1;
inline constexpr int kMaxWinSize = 41;

// The values of the keys of the same names.
struct Settings {
  uint32_t Amount, PosAmount, NegAmount, Radius, Threshold;
  uint32_t Factor;
  uint32_t SharpenSigma;
  uint32_t WinSize, SigmaD, SigmaR, Gammalog, DetailScale;
  uint32_t FuseSP, FuseWL, FuseWR, FuseBRSlope, FuseBROffset, FuseDKEnable, FuseDKCoef;
};

// The region of interest in one plane of both images. A core takes its edges for those of the
// image.
template <class T>
struct PlanePair {
  PlanePair Part(int x, int y, int columns, int rows) const {
    return {source.At(x, y), destination.At(x, y), columns, rows};
  }

  Plane<const T> source;
  Plane<T> destination;
  int width;  // In samples, so three for each packed pixel.
  int height;
};

struct Run {
  // Cuts a plane off the front of the work area.
  template <class T>
  Plane<T> TakePlane(int width, int height) {
    T* samples = reinterpret_cast<T*>(work.data());
    work = work.subspan(PlaneBytes(width, height, sizeof(T)));
    return {samples, width};
  }

  Workers workers;
  Tier tier;
  std::span<std::byte> work;  // 128-aligned.
};

// Copies the rows [begin, end) of a region.
template <class T>
void KeepRows(const PlanePair<T>& region, int begin, int end) {
  ZrqCopyRows(region.source.At(0, begin), region.destination.At(0, begin), region.width,
              end - begin);
}

// A filter reads samples around the one that it writes. A source that shares memory with the
// destination is therefore moved into the work area first.
template <class T>
void SetSourceApart(PlanePair<T>& region, Run& run) {
  const auto bytes = [&](ptrdiff_t step) {
    return (step * (region.height - 1) + region.width) * sizeof(T);
  };
  if (!Overlap(region.source.data, bytes(region.source.step), region.destination.data,
               bytes(region.destination.step))) {
    return;
  }
  const Plane<T> copy = run.TakePlane<T>(region.width, region.height);
  ZrqCopyRows(region.source, copy, region.width, region.height);
  region.source = copy;
}

}  // namespace zrq::enhance
