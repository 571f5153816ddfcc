// The ray filter for one pixel, written down plainly.

#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zrisp::test {

struct RayRule {
  int bits;
  int strength;
  bool inFloat = false;
  bool flattestRay = false;
};

// at(dx, dy) gives the samples around the pixel, and level(bin) the noise at a brightness.
template <class At, class Level>
int RayFiltered(const At& at, const Level& level, RayRule rule) {
  int64_t box = 0;
  for (int i = 0; i < 25; ++i) box += at(i % 5 - 2, i / 5 - 2);
  // 41 / 1024 stands for 1 / 25, and the other bits - 8 places bring the mean down to 8 bits. At
  // 12 bits a white box gives 102375 * 41 >> 14 = 256, hence the cap.
  const int64_t noise = level(std::min<int64_t>((box * 41) >> (rule.bits + 2), 255));

  constexpr int kRays[][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  const int64_t c = at(0, 0);
  int64_t sum = 0, weights = 0, leastSpread = INT64_MAX, estimate = c;
  for (const auto& [dx, dy] : kRays) {
    const int64_t a = at(dx, dy), b = at(2 * dx, 2 * dy);
    // 21845 / 65536 falls just short of a third: three samples of 100 give a mean of 99 and a
    // spread of 3.
    const int64_t mean = ((c + a + b) * 21845) >> 16;
    const int64_t spread = std::abs(c - mean) + std::abs(a - mean) + std::abs(b - mean);
    const int64_t weight = std::max<int64_t>(noise - spread, 0);
    weights += weight;
    sum += weight * mean;
    // This must come before leastSpread is lowered. The first of equal rays wins, and its mean
    // counts only if no ray gets a weight.
    if (rule.flattestRay && spread < leastSpread) estimate = mean;
    leastSpread = std::min(leastSpread, spread);
  }
  if (weights > 0) {
    estimate = rule.inFloat
                   ? static_cast<int64_t>(static_cast<float>(sum) / static_cast<float>(weights))
                   : sum / weights;
  }
  const int64_t max = (1 << rule.bits) - 1;
  // The strength counts in 128ths: 0 keeps the centre, 128 replaces it by the estimate.
  const int64_t blend = (128 - rule.strength) * c + rule.strength * std::min(estimate, max);
  return static_cast<int>(std::min((blend + 64) >> 7, max));
}

}  // namespace zrisp::test
