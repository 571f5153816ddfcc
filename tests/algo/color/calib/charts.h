// Colour charts for the calibration tests.

#pragma once

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "tests/algo/color/colors.h"

namespace zrisp::test {

using Levels = std::array<double, 3>;

// Patches with samples from `low` to `high`. A seed names its list.
template <class Sample = uint8_t>
std::vector<Sample> RandomPatches(int count, int low, int high, uint32_t seed = 1) {
  std::mt19937 random(seed);
  std::vector<Sample> samples(3 * count);
  for (Sample& sample : samples) sample = static_cast<Sample>(low + random() % (high - low + 1));
  return samples;
}

// The patches change(patch), rounded.
template <class Sample>
std::vector<Sample> Changed(std::vector<Sample> samples,
                            const std::function<Levels(Levels)>& change) {
  for (size_t i = 0; i < samples.size(); i += 3) {
    const Levels levels = change({1.0 * samples[i], 1.0 * samples[i + 1], 1.0 * samples[i + 2]});
    for (int c = 0; c < 3; ++c) samples[i + c] = static_cast<Sample>(std::lround(levels[c]));
  }
  return samples;
}

// A change to a good block, and the code for it.
template <class Param>
struct Fault {
  const char* name;
  void (*make)(Param& param);
  ZR_ISP_STATUS status;
};

template <class Param>
void ExpectRefusals(const Handle& handle, uint32_t processType, const Param& good,
                    const std::vector<Fault<Param>>& faults) {
  for (const Fault<Param>& fault : faults) {
    Param param = good;
    fault.make(param);
    EXPECT_EQ(handle.Process(processType, param), fault.status) << fault.name;
  }
}

}  // namespace zrisp::test
