// The ray filter's rows against the filter for one pixel, in every width of lanes.

#include "algo/runtime/ray_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/guarded.h"
#include "tests/support/ray_reference.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

using zrq::RayFilter;

// Five rows of samples between `low` and `high`. Where `extremes`, nothing lies between the two.
struct Samples {
  // `bits` does not bound the samples: one set gives 10-bit rows values up to 65535.
  int bits, low, high;
  bool extremes = false;
};

// Builds random rows and levels, then expects the row filter of each tier to agree with the
// reference pixel by pixel. The generator is passed by reference, so successive calls see
// different data, yet a run can be repeated.
template <class T>
void ExpectReferenceRow(Samples samples, int64_t largestLevel, int width, std::mt19937& random) {
  zrq::NoiseLevels levels;
  // Spreads the levels from the largest down to about 4/7 of it: 300 gives 300, 258, 216 or 174.
  // None goes below zero.
  for (int64_t& level : levels) level = largestLevel - random() % 4 * (largestLevel / 7);

  // A separate block for each row, with exactly the two extra columns on either side that the
  // window reaches.
  std::vector<GuardedBytes> memory(5, GuardedBytes((width + 4) * sizeof(T)));
  zrq::RayRows<T> rows;
  for (int y = 0; y < 5; ++y) {
    T* row = reinterpret_cast<T*>(memory[y].data());
    const int range = samples.high - samples.low;
    std::generate_n(row, width + 4, [&] {
      return samples.low + (samples.extremes ? random() % 2 * range : random() % (range + 1));
    });
    // Column 0 lies two samples in, so that indices from -2 to width + 1 are valid.
    rows[y] = row + 2;
  }

  for (const auto fallback : {RayFilter::Fallback::kCentre, RayFilter::Fallback::kFlattestRay}) {
    // Half of the draws take 128, the rest spread over 0 to 127.
    const int strength = random() % 2 ? 128 : static_cast<int>(random() % 128);
    // Always less than the width, so a row has at least one column after the float ones, and a row
    // of one has no float column.
    const int floatColumns = static_cast<int>(random() % width);
    std::vector<T> expected(width);
    for (int x = 0; x < width; ++x) {
      expected[x] = RayFiltered(
          [&](int dx, int dy) { return rows[2 + dy][x + dx]; },
          [&](int bin) { return levels[bin]; },
          {samples.bits, strength, x < floatColumns, fallback != RayFilter::Fallback::kCentre});
    }
    const RayFilter filter(levels, {samples.bits, strength, fallback, floatColumns});
    ForEachTier([&](zrq::Tier tier) {
      // Room for exactly `width` samples, so a vector store that runs past the row's end leaves
      // the block.
      const GuardedBytes bytes(width * sizeof(T));
      T* out = reinterpret_cast<T*>(bytes.data());
      const auto filterRow = ZRQ_TIERED_IN(zrq, RayFilterRow<T>)[tier];
      filterRow(filter, rows, out, width);
      EXPECT_EQ(std::vector<T>(out, out + width), expected);
    });
  }
}

TEST(RayFilter, IsExactOnBothSidesOfEveryLimitOfItsLanes) {
  constexpr Samples kSamples[] = {
      {8, 0, 255},          {8, 250, 255},      {8, 0, 255, true},  {10, 900, 1100},
      {10, 0, 65535},       {12, 4093, 4095},   {12, 0, 4095},      {16, 16380, 16383},
      {16, 0, 16383, true}, {16, 21000, 22000}, {16, 65530, 65535}, {16, 40000, 52000, true},
      {16, 0, 65535, true},
  };
  // Pairs such as 32767 and 32768 straddle a signed 16-bit limit, and the last level needs 34
  // bits.
  constexpr int64_t kLevels[] = {0,     5,     300,    8191,    8200,
                                 32767, 32768, 100000, 1 << 24, (1ll << 34) - 1};
  std::mt19937 random(1);
  for (const Samples& samples : kSamples) {
    for (const int64_t level : kLevels) {
      // Rows shorter than a vector, a whole number of lanes, and lengths that leave a tail.
      for (const int width : {1, 7, 16, 37, 515}) {
        SCOPED_TRACE(testing::Message() << samples.bits << " bits up to " << samples.high
                                        << ", level " << level << ", width " << width);
        const auto expectRow =
            samples.bits == 8 ? ExpectReferenceRow<uint8_t> : ExpectReferenceRow<uint16_t>;
        expectRow(samples, level, width, random);
        // Ends at the first failing combination, because the checks in the helper do not stop the
        // loops, which make 650 calls.
        if (HasFailure()) return;
      }
    }
  }
}

TEST(RayFilter, LevelsNeitherWrapNorGoNegative) {
  // The entries left out are zero. 15 is just below the 16 that makes one whole unit.
  const int32_t table[256] = {160, -160, INT32_MAX, 15};
  const auto firstFour = [&](uint32_t factor, zrq::Correction correction) {
    const zrq::NoiseLevels levels = zrq::NoiseLevelsOf(table, factor, correction);
    return std::vector(levels.begin(), levels.begin() + 4);
  };
  using Levels = std::vector<int64_t>;
  // The expected values fit a division by 16, then a factor in 1/128, both truncated: 160 gives
  // 10, and 10 * 200 / 128 gives 15. Whole correction truncates 200 / 128 to 1 first, which leaves
  // 10.
  EXPECT_EQ(firstFour(200, zrq::Correction::kFine), (Levels{15, 0, 209715198, 0}));
  EXPECT_EQ(firstFour(200, zrq::Correction::kWhole), (Levels{10, 0, 134217727, 0}));
  // 12800 / 128 is 100, and the third level no longer fits 32 bits.
  EXPECT_EQ(firstFour(12800, zrq::Correction::kWhole), (Levels{1000, 0, 13421772700, 0}));
}

}  // namespace
}  // namespace zrisp::test
