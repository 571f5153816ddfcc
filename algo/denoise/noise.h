// How every filter begins: it finds the noise of its request, and turns that into one finished
// level for each brightness.

#pragma once

#include <array>
#include <cstdint>

#include "algo/denoise/filters.h"
#include "algo/runtime/ray_filter.h"

namespace zrq::denoise {

inline constexpr int kRgbPlanes = 3;

// Tables come from files, so a level has a limit. No sum of a filter wraps below it.
inline constexpr int64_t kMaxNoiseLevel = 1 << 24;

// One level of a profile, or a curve.
struct Noise {
  struct Channel {
    NoiseTable table;
    int32_t length = kNoiseBins;
    int32_t value = 0;
  };

  int32_t kind = kKindTables;
  int channelCount = 1;  // A plane without a channel is not filtered.
  std::array<Channel, kRgbPlanes> channels;
};

// A level of the request's very gain takes `record`.
ZRQ_STATUS FindNoise(const FilterRequest& request, const ZrqDenoiseGainParams& record,
                     Noise* noise);

NoiseLevels LimitedLevels(const NoiseTable& table, uint32_t factor, Correction correction,
                          int64_t limit = kMaxNoiseLevel);

}  // namespace zrq::denoise
