#include "algo/denoise/estimation/groups.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace zrq::denoise {
namespace {

// From here on a response is taken for an edge. It is in sample units at every depth, so deep and
// noisy data is underestimated.
constexpr float kSigmaLimit = 50;
constexpr float kAddedNoise = 0.5f;

// Bits that sort as the number does.
uint32_t SortKey(float value) {
  constexpr uint32_t kSign = 1u << 31;
  const auto bits = std::bit_cast<uint32_t>(value);
  return bits & kSign ? ~bits : bits | kSign;
}

// A radix sort: no image can make it slow, and equal means stay in scan order. The result is in
// one of the two areas.
std::span<const Measurement> SortByMean(std::span<Measurement> from, std::span<Measurement> to) {
  constexpr int kDigitBits = 11;
  for (int shift = 0; shift < 32; shift += kDigitBits) {
    const auto digit = [shift](const Measurement& measurement) {
      return SortKey(measurement.mean) >> shift & ((1 << kDigitBits) - 1);
    };
    std::array<uint32_t, 1 << kDigitBits> places{};
    for (const Measurement& measurement : from) ++places[digit(measurement)];
    std::exclusive_scan(places.begin(), places.end(), places.begin(), 0u);
    for (const Measurement& measurement : from) to[places[digit(measurement)]++] = measurement;
    std::swap(from, to);
  }
  return from;
}

// A group of nothing but edges gives no point.
void AddPoint(Curve& curve, std::span<const Measurement> group) {
  Measurement sum{};
  int kept = 0;
  for (const Measurement& measurement : group) {
    if (measurement.sigma >= kSigmaLimit) continue;
    sum = {sum.mean + measurement.mean, sum.sigma + measurement.sigma};
    ++kept;
  }
  const auto count = static_cast<float>(kept);
  if (kept > 0) curve.Add(sum.mean / count, sum.sigma / count + kAddedNoise);
}

}  // namespace

Curve ZrqDenoiseSortGroups(std::span<Measurement> measurements, Measurement* spare) {
  const size_t count = measurements.size();
  const std::span<const Measurement> sorted = SortByMean(measurements, {spare, count});
  const size_t groups = std::clamp<size_t>(count, 1, Curve::kCapacity);
  const auto size = static_cast<size_t>(static_cast<float>(count) / static_cast<float>(groups));

  Curve curve;
  for (size_t i = 0; i + 1 < groups; ++i) AddPoint(curve, sorted.subspan(i * size, size));
  AddPoint(curve, sorted.subspan((groups - 1) * size));
  if (curve.count == 0) curve.Add(0, kAddedNoise);
  return curve;
}

}  // namespace zrq::denoise
