// Resamplers B and C. Positions are in thousandths of a sample, and weights in units of 1/2048.

#include <algorithm>
#include <numeric>

#include "algo/superres/resamplers.h"

namespace zrq::superres {
namespace {

constexpr int kWeightBits = 11;
constexpr int kSteps = kUnitScale;

using FixedWeights = ZRQ_RESAMPLER_C_PHASE;

// For a position so many thousandths after a sample. The weights are truncated.
FixedWeights WeightsAt(int fraction, Settings settings) {
  const float firstTap = static_cast<float>(-kSteps - fraction) / kSteps;
  const Weights weights = BinningWeights(firstTap, settings.InterMethod, settings.Scale);
  FixedWeights fixed;
  for (int k = 0; k < kTaps; ++k)
    fixed.w[k] = static_cast<int16_t>(weights[k] * (1 << kWeightBits));
  return fixed;
}

int64_t PositionOf(int64_t i, uint32_t scale) { return ((2 * i + 1) * scale - kSteps) >> 1; }

// The left taps take the weights of the right ones at the same distance.
FixedWeights Lookup(const ZRQ_RESAMPLER_B_STATE& state, int /*i*/, int fraction) {
  const int16_t* table = state.byDistance;
  return {table[kSteps + fraction], table[fraction], table[kSteps - fraction],
          table[2 * kSteps - fraction]};
}

FixedWeights Lookup(const ZRQ_RESAMPLER_C_STATE& state, int i, int fraction) {
  return state.records[fraction == 0 ? state.period : (i - state.firstPeriodic) % state.period];
}

struct Taps {
  ptrdiff_t first;
  FixedWeights weights;
};

template <class State>
Taps TapsOf(const State& state, int i, int side, uint32_t scale) {
  const int64_t position = PositionOf(i, scale);
  const int index = HoldInside(position / kSteps, side);
  const int fraction = index == position / kSteps ? static_cast<int>(position % kSteps) : 0;
  return {index - 1, Lookup(state, i, fraction)};
}

}  // namespace

void ZrqResamplerBInit(Settings settings, ZRQ_RESAMPLER_B_STATE& state) {
  // Distance 1 comes up twice, and keeps the weight of the nearer tap.
  for (int distance = 0; distance <= kSteps; ++distance) {
    const FixedWeights weights = WeightsAt(kSteps - distance, settings);
    state.byDistance[distance] = weights.w[2];
    state.byDistance[kSteps + distance] = weights.w[3];
  }
}

void ZrqResamplerCInit(Size region, Settings settings, ZRQ_RESAMPLER_C_STATE& state) {
  const int scale = static_cast<int>(settings.Scale);
  state = {.settings = settings,
           .result = Scaled(region, scale),
           .period = kSteps / std::gcd(scale, kSteps),
           // The first position beyond source sample 1; those before it are held there.
           .firstPeriodic = scale >= kSteps ? 1 : (3 * kSteps / scale + 1) / 2};
  for (int k = 0; k < state.period; ++k) {
    const int64_t position = PositionOf(state.firstPeriodic + k, scale);
    state.records[k] = WeightsAt(static_cast<int>(position % kSteps), settings);
  }
  state.records[state.period] = WeightsAt(0, settings);
}

template <class State, class Pixel>
void ResampleFixed(const State& state, const Job<Pixel>& job, Band band) {
  constexpr int kChannels = Pixel::kChannels;
  for (int y = band.begin; y < band.end; ++y) {
    const Taps rows = TapsOf(state, y, job.sourceSize.height, job.scale);
    auto* out = job.result.Row(y);
    for (int x = 0; x < job.resultSize.width; ++x) {
      const Taps columns = TapsOf(state, x, job.sourceSize.width, job.scale);
      for (int channel = 0; channel < kChannels; ++channel) {
        const auto window = job.source.At(columns.first * kChannels + channel, rows.first);
        // Sharpening weights can take even the sum of 8-bit samples beyond 32 bits.
        int64_t total = 0;
        for (int a = 0; a < kTaps; ++a) {
          int32_t row = 0;
          for (int q = 0; q < kTaps; ++q)
            row += columns.weights.w[q] * window.Row(a)[q * kChannels];
          total += int64_t{rows.weights.w[a]} * row;
        }
        *out++ = static_cast<typename Pixel::Sample>(
            std::clamp<int64_t>(total >> 2 * kWeightBits, 0, Pixel::kMax));
      }
    }
  }
}

template void ResampleFixed(const ZRQ_RESAMPLER_B_STATE&, const Job<Mono8>&, Band);
template void ResampleFixed(const ZRQ_RESAMPLER_B_STATE&, const Job<Mono12>&, Band);
template void ResampleFixed(const ZRQ_RESAMPLER_B_STATE&, const Job<Rgb8>&, Band);
template void ResampleFixed(const ZRQ_RESAMPLER_C_STATE&, const Job<Mono8>&, Band);
template void ResampleFixed(const ZRQ_RESAMPLER_C_STATE&, const Job<Mono12>&, Band);
template void ResampleFixed(const ZRQ_RESAMPLER_C_STATE&, const Job<Rgb8>&, Band);

}  // namespace zrq::superres
