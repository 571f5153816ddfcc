#include "algo/enhance/tone/tone.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "algo/enhance/tone/sum.h"
#include "algo/runtime/sample_map.h"

namespace zrq::enhance {
namespace {

// Stored tables for 10 bits hold their values on the 12-bit scale.
constexpr int EntryShift(int bits) { return bits == 10 ? 2 : 0; }

constexpr float Single(double value) { return static_cast<float>(value); }

template <class T>
void ZrqApplyLut(const PlanePair<T>& region, const SampleMap<T>& map, const Run& run) {
  const auto mapRow = ZRQ_TIERED_IN(zrq, MapSamples<T>)[run.tier];
  KeepRows(region, 0, 1);
  ForEachBand(run.workers, region.height, [&](Band band) {
    for (int y = std::max(band.begin, 1); y < band.end; ++y) {
      mapRow(map, region.source.Row(y), region.destination.Row(y), region.width);
    }
  });
}

// The sum is exact: one in single precision loses whole samples on an ordinary frame.
template <class T>
float ZrqContrastStatistics(const PlanePair<T>& region, const Run& run) {
  const auto sumRow = ZRQ_TIERED(SumRow<T>)[run.tier];
  std::atomic<uint64_t> total = 0;
  ForEachBand(run.workers, region.height, [&](Band band) {
    uint64_t sum = 0;
    for (int y = band.begin; y < band.end; ++y) sum += sumRow(region.source.Row(y), region.width);
    total += sum;
  });
  const auto count = static_cast<float>(int64_t{region.width} * region.height);
  return Single(static_cast<double>(total) / count);
}

}  // namespace

// A straight line of 1° to 89°, moved by lum, and then a power. Both steps add a half, so that the
// neutral curve adds 1 to each value: stored tables were made this way.
void ZrqLutGen(Curve curve, int bits, void* table) {
  constexpr float kRadiansPerDegree = 0.017453292f;
  const double max = (1 << bits) - 1;
  const double slope =
      Single(std::tan(double{Single((44.0 * curve.contrast + 45) * kRadiansPerDegree)}));
  const double pivotIn = (1.0 - curve.lum) * (max / 2);
  const double pivotOut = (1.0 + curve.lum) * (max / 2);
  const auto addHalf = [&](double value) {
    return Single(std::clamp(Single(value) + 0.5, 0.0, max));
  };

  const int entryBytes = ToneTableBytes(bits) >> bits;
  for (int i = 0; i <= max; ++i) {
    const double share = addHalf((i - pivotIn) * slope + pivotOut) * Single(1 / max);
    const float power = Single(std::pow(share, double{curve.gamma}));
    const int entry = static_cast<int>(addHalf(power * max)) << EntryShift(bits);
    const uint8_t littleEndian[] = {static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8)};
    std::memcpy(static_cast<uint8_t*>(table) + i * entryBytes, littleEndian, entryBytes);
  }
}

template <class T>
void ZrqLutApply(const PlanePair<T>& region, int bits, const void* table, const Run& run) {
  ZrqApplyLut(region, {static_cast<const T*>(table), (1 << bits) - 1, EntryShift(bits)}, run);
}

template <class T>
void ZrqContrast(const PlanePair<T>& region, int bits, float factor, const Run& run) {
  const double mean = ZrqContrastStatistics(region, run);
  const int max = (1 << bits) - 1;
  T* entries = reinterpret_cast<T*>(run.work.data());
  for (int i = 0; i <= max; ++i) {
    entries[i] = static_cast<T>(std::clamp(Single(i + (i - mean) * factor), 0.0f, Single(max)));
  }
  // One more entry serves all samples above the maximum.
  entries[max + 1] = static_cast<T>(max);
  ZrqApplyLut(region, {entries, max + 1}, run);
}

template void ZrqLutApply(const PlanePair<uint8_t>&, int, const void*, const Run&);
template void ZrqLutApply(const PlanePair<uint16_t>&, int, const void*, const Run&);
template void ZrqContrast(const PlanePair<uint8_t>&, int, float, const Run&);
template void ZrqContrast(const PlanePair<uint16_t>&, int, float, const Run&);

}  // namespace zrq::enhance
