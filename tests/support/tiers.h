// The harness of every kernel: each tier that this processor can run, at several thread counts.

#pragma once

#include <gtest/gtest.h>

#include "algo/runtime/tier.h"
#include "tests/support/handle.h"

namespace zrisp::test {

// Calls test(tier) with the whole process limited to that tier.
template <class Test>
void ForEachTier(const Test& test) {
  using enum zrq::Tier;
  constexpr zrq::Tiered kLimits{zrq::kIsaSsse3, zrq::kIsaSse42, zrq::kIsaAvx2};
  constexpr zrq::Tiered<const char*> kNames{"plain tier", "SSE4.2 tier", "AVX2 tier"};
  for (const zrq::Tier tier : {kPlain, kSse42, kAvx2}) {
    zrq::LimitIsaLevel(kLimits[tier]);
    if (zrq::CurrentTier() != tier) continue;
    SCOPED_TRACE(kNames[tier]);
    test(tier);
  }
}

// The same with the handle's "ThreadNum" at 1, where one band holds the image, and at a count that
// cuts even a small image into many.
template <class Test>
void ForEachTierAndThreadCount(const Handle& handle, const Test& test) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    ASSERT_EQ(handle.Set("ThreadNum", threads), ZR_ISP_OK);
    ForEachTier(test);
  }
}

}  // namespace zrisp::test
