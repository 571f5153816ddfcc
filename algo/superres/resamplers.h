// The three resamplers: what each keeps from its initialisation, and how it is run.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "algo/runtime/bands.h"
#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"
#include "algo/superres/superres.h"
#include "algo/superres/weights.h"

namespace zrq::superres {

struct Settings {
  bool operator==(const Settings&) const = default;

  uint32_t InterMethod;
  uint32_t Scale;
};

struct Size {
  bool operator==(const Size&) const = default;

  int width, height;
};

// Rounded down to even.
constexpr Size Scaled(Size size, uint32_t scale) {
  return {static_cast<int>(ResultSide(size.width, scale)) & ~1,
          static_cast<int>(ResultSide(size.height, scale)) & ~1};
}

// The samples of a pixel in a plane.
template <class T, int N, int kLargest>
struct PixelOf {
  using Sample = T;
  static constexpr int kChannels = N;
  static constexpr int kMax = kLargest;
};

using Mono8 = PixelOf<uint8_t, 1, 255>;
using Mono12 = PixelOf<uint16_t, 1, 4095>;
using Rgb8 = PixelOf<uint8_t, 3, 255>;

// One plane to resample. The source begins with the region.
template <class Pixel>
struct Job {
  Plane<const typename Pixel::Sample> source;
  Size sourceSize;
  Plane<typename Pixel::Sample> result;
  Size resultSize;
  uint32_t scale;
};

// The taps of a position lie from one before its index to two after it. Near either end of a side
// the index is held inside, and the position is taken to lie on that sample.
constexpr int HoldInside(int64_t index, int side) {
  return static_cast<int>(std::clamp<int64_t>(index, 1, side - 3));
}

// ---- A: a record of weights for each column and row of the result ----

struct ZRQ_RESAMPLER_A_STATE {
  Size region;
  Settings settings;
  Weights* columns;
  Weights* rows;
};

// Where sample i of the result lies in the source.
inline float SourcePosition(int i, uint32_t scale) {
  return static_cast<float>((static_cast<float>(i) + 0.5) * scale * 0.001f - 0.5);
}

// `tables` has room for the records of the largest result.
void ZrqResamplerAInit(Size region, Settings settings, Workers workers, Weights* tables,
                       ZRQ_RESAMPLER_A_STATE& state);

// Writes the band's rows of the result. Every tier gives the same.
ZRQ_DECLARE_TIERED(template <class Pixel> void ZrqResamplerA(const ZRQ_RESAMPLER_A_STATE& state,
                                                             const Job<Pixel>& job, Band band);)

// ---- B: one side of the kernel, for each thousandth of a sample ----

struct ZRQ_RESAMPLER_B_STATE {
  int16_t byDistance[2 * kUnitScale + 1];
};

void ZrqResamplerBInit(Settings settings, ZRQ_RESAMPLER_B_STATE& state);

// ---- C: a record for each of the fractions that occur ----

struct ZRQ_RESAMPLER_C_STATE {
  Settings settings;
  Size result;
  int period;
  int firstPeriodic;
  ZRQ_RESAMPLER_C_PHASE records[kMaxPhaseRecords];
};

inline constexpr uint32_t kPeriodicScaleStep = 10;

void ZrqResamplerCInit(Size region, Settings settings, ZRQ_RESAMPLER_C_STATE& state);

// The run of B and of C, for the band's rows.
template <class State, class Pixel>
void ResampleFixed(const State& state, const Job<Pixel>& job, Band band);

}  // namespace zrq::superres
