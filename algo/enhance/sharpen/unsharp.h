// The unsharp mask: a sample that differs from its smoothed value by more than a threshold moves
// further away from it. All three smoothers write into the destination, and this finishes it there.

#pragma once

#include <cstdint>

#include "algo/enhance/core.h"

namespace zrq::enhance {

// How a difference d and an amount in percent give the change.
enum class Gain {
  kTruncated,  // d × amount / 100, toward zero.
  kFloored,    // d × amount × 41 / 4096, downward.
};

struct UnsharpRule {
  UnsharpRule(const Settings& settings, int bits)
      : posAmount(settings.PosAmount),
        negAmount(settings.NegAmount),
        threshold(settings.Threshold << (bits - 8)),
        max((1 << bits) - 1) {}

  int posAmount, negAmount, threshold, max;
};

ZRQ_DECLARE_TIERED(template <class T, Gain kGain = Gain::kTruncated>
                   void UnsharpRow(const T* source, T* smoothed, int count, UnsharpRule rule);)

}  // namespace zrq::enhance
