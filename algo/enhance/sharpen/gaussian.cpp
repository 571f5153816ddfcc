/*
 * Sharpens a mono image against its Gaussian blur with integer weights. The kernel is built
 * beforehand from a radius and a sigma. For each output row, Smooth leaves the blurred values in
 * the destination, and the unsharp step then replaces them in place with the result, so a band
 * needs only one row of column sums as scratch.
 */
#include "algo/enhance/sharpen/gaussian.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "algo/enhance/sharpen/unsharp.h"

namespace zrq::enhance {
namespace {

constexpr int kWeightBits = 10;

// The smoothed values of the windows whose first row is that of `rows`. Nothing is rounded between
// the two directions.
template <class T>
void Smooth(Plane<const T> rows, int width, std::span<const int16_t> weights, uint32_t* columns,
            T* smoothed) {
  const int length = static_cast<int>(weights.size());
  std::fill_n(columns, width, 0);
  for (int i = 0; i < length; ++i) {
    const T* row = rows.Row(i);
    // The truncated weights add up to at most 1024, so a column of 16-bit samples stays below
    // 2^26.
    for (int x = 0; x < width; ++x) columns[x] += weights[i] * row[x];
  }
  for (int x = 0; x <= width - length; ++x) {
    // Across the row the total can come close to 2^36, which 32 bits would not hold.
    int64_t sum = 0;
    for (int i = 0; i < length; ++i) sum += int64_t{weights[i]} * columns[x + i];
    smoothed[x] = static_cast<T>(sum >> (2 * kWeightBits));
  }
}

}  // namespace

ZrqSharpenKernel ZrqSharpenBuildKernel(int radius, uint32_t sigma100) {
  const int length = 2 * radius + 1;
  const double sigma = static_cast<float>(sigma100) / 100;
  float bell[kMaxKernelLength];
  float total = 0;
  for (int i = 0; i < length; ++i) {
    const double x = i - radius;
    const double exponent = static_cast<float>(-x * x / (sigma * (sigma + sigma)));
    total += bell[i] = static_cast<float>(std::exp(exponent));
  }
  ZrqSharpenKernel kernel{.nLength = static_cast<uint32_t>(length), .nSigma = sigma100};
  for (int i = 0; i < length; ++i) {
    const auto share = static_cast<float>(bell[i] / (double{total} + FLT_EPSILON));
    // Radius 1 and sigma100 = 100 give 280, 462, 280. Truncation keeps the sum, here 1022, from
    // passing 1024.
    kernel.weights[i] = static_cast<int16_t>(share * (1 << kWeightBits));
  }
  return kernel;
}

template <class T>
void ZrqSharpenMonoCore(PlanePair<T> region, int bits, const Settings& settings,
                        const ZrqSharpenKernel& kernel, Run run) {
  const int radius = settings.Radius;
  if (region.width <= 2 * radius) return;
  // Each window also reads rows above the one being written, so these must still hold source
  // samples.
  SetSourceApart(region, run);
  const auto unsharpRow = ZRQ_TIERED(UnsharpRow<T, Gain::kFloored>)[run.tier];
  const std::span<const int16_t> weights(kernel.weights, 2 * radius + 1);
  const BandPlan plan{.scratchBytes = region.width * sizeof(uint32_t), .work = run.work};
  // Bands count the tops of windows, not output rows: height 10 and radius 2 give tops 0 to 5,
  // which write rows 2 to 7.
  ForEachBand(run.workers, region.height - 2 * radius, plan, [&](Band band) {
    for (int top = band.begin; top < band.end; ++top) {
      T* out = region.destination.Row(top + radius) + radius;
      Smooth(region.source.At(0, top), region.width, weights,
             reinterpret_cast<uint32_t*>(band.scratch), out);
      unsharpRow(region.source.Row(top + radius) + radius, out, region.width - 2 * radius,
                 {settings, bits});
    }
  });
}

template void ZrqSharpenMonoCore(PlanePair<uint8_t>, int, const Settings&, const ZrqSharpenKernel&,
                                 Run);
template void ZrqSharpenMonoCore(PlanePair<uint16_t>, int, const Settings&, const ZrqSharpenKernel&,
                                 Run);

}  // namespace zrq::enhance
