// The gain levels of a profile: their order, the level of a gain, and levels between two others.

#pragma once

#include <cstdint>
#include <span>

#include "algo/denoise/profile.h"

namespace zrq::denoise {

// Where a gain lies among the levels.
struct GainPlace {
  enum class Kind {
    kOutside,  // `level` is the first or the last one.
    kMatch,
    kBetween,  // `level` is the upper neighbour,
  };

  Kind kind;
  int level;
  float weight = 0;  // and this its share.
};

// The gains must be searchable, and `gain` a number.
GainPlace PlaceGain(std::span<const float> gains, float gain);

// Moves the first `length` entries of `upper` to that weight between `lower` and themselves.
void InterpolateTable(const NoiseTable& lower, NoiseTable& upper, int length, float weight);

// By ascending gain; equal gains keep their order.
void ZrqNoiseProfileSort(const ProfileView& view);

// The level to use for a gain, in a profile that was validated for it. A level of that very gain
// takes `record`. Between two levels a new one is interpolated and counted in the view's header,
// which the caller must then write back. A full profile serves only its own gains.
ZRQ_STATUS ZrqNoiseProfileFindOrInsertGain(ProfileView& view, float gain,
                                           const ZrqDenoiseGainParams& record, int* level);

}  // namespace zrq::denoise
