// The gamma curves and colour charts that the calibration tests send.

#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace zrisp::test {

// A gamma of 1 / 2.2 over `levels` levels, which a curve of type 2 gives entry by entry; or the
// same curve falling, which the fits refuse.
inline std::vector<uint16_t> Curve(int levels, bool rising = true) {
  std::vector<uint16_t> curve(levels);
  const double max = levels - 1;
  for (int i = 0; i < levels; ++i) {
    curve[rising ? i : levels - 1 - i] =
        static_cast<uint16_t>(std::lround(max * std::pow(i / max, 1 / 2.2)));
  }
  return curve;
}

// A chart's samples from 0 to `max`, and the same as a camera with dull colours sees them.
template <class Sample>
std::vector<Sample> Chart(int patches, int max, bool seen) {
  std::vector<Sample> samples(3 * patches);
  for (int i = 0; i < 3 * patches; ++i) {
    const int level = 30 + i * i * 37 % 190;
    samples[i] = static_cast<Sample>((seen ? 20 + level * 3 / 4 : level) * max / 255);
  }
  return samples;
}

}  // namespace zrisp::test
