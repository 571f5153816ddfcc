// What a demosaicing method is given: one checked request.
//
// A driver writes every pixel of the output. None may depend on what the output or the work area
// held before, on the number of threads or on where the bands begin.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/cfa/data_type.h"
#include "algo/cfa/pattern.h"
#include "algo/runtime/bands.h"
#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa {

inline constexpr int kMinSide = 4;

// The values of the keys.
struct Settings {
  uint32_t Method;
  uint32_t Pattern;
  uint32_t DataType;
  uint32_t FilterType;
  uint32_t NoiseCorrect;
  uint32_t DenoiseStrength;
};

struct ZRQCFA_RUN_PARAM : Settings {
  Workers workers;
};

struct Request {
  template <class In>
  Plane<const In> Source() const {
    return {static_cast<const In*>(source), width};
  }

  template <class Pixel>
  typename Pixel::Sample* OutputRow(ptrdiff_t y) const {
    return static_cast<typename Pixel::Sample*>(output) + y * width * Pixel::kSamples;
  }

  Sites sites() const { return SitesOf(run.Pattern); }

  const void* source;  // It does not overlap the output.
  void* output;
  int width, height;  // Of the source.

  // Only denoise-and-demosaic puts blue first itself. The other drivers find red and blue exchanged
  // in the pattern, and always store the pattern's red first.
  ZRQCFA_RUN_PARAM run;
  DataInfo data;
  Tier tier;
  std::span<std::byte> work;  // 128-aligned; at least 2 MB, and 12 bytes for each pixel.

  // For denoise-and-demosaic. All its entries are read, whatever the point count.
  const int32_t* curve = nullptr;

  // For the half-size request: the bytes from one output row to the next.
  ptrdiff_t halfSizeStep = 0;
};

using Driver = void (*)(const Request& request);

template <Driver kPlain, Driver kSse42, Driver kAvx2>
void RunOnTier(const Request& request) {
  Tiered{kPlain, kSse42, kAvx2}[request.tier](request);
}

// A driver that serves several tiers: it runs the code that was compiled for the request's.
#define ZRQCFA_ANY_TIER(...) \
  &RunOnTier<&N_SCALAR::__VA_ARGS__, &N_SSE4::__VA_ARGS__, &N_AVX2::__VA_ARGS__>

}  // namespace zrq::cfa
