#include "algo/enhance/lce/bilateral.h"

#include <cstdlib>

#include "algo/runtime/sample_map-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {
namespace {

constexpr int kBlock = simd::kLanes<uint8_t>;
static_assert(kBaseBlock % kBlock == 0);

// [tap][pixel] for one row of the windows of a block.
using Likeness = uint16_t[kMaxWinSize][kBlock];

#if HWY_TARGET == HWY_SCALAR

HWY_INLINE void WeighLikeness(const Bilateral& filter, const uint16_t* row, const uint16_t* centre,
                              Likeness& likeness) {
  for (int tap = 0; tap < filter.tables.winSize; ++tap) {
    likeness[tap][0] = filter.tables.LumDiffTable[std::abs(row[tap] - *centre) >> filter.shift];
  }
}

#else

// The two halves of a block share a vector of bytes: the first has the low byte of each word.
HWY_INLINE void WeighLikeness(const Bilateral& filter, const uint16_t* row, const uint16_t* centre,
                              Likeness& likeness) {
  const hn::ScalableTag<uint8_t> d8;
  const hn::ScalableTag<uint16_t> d16;
  constexpr int kHalf = kBlock / 2;
  const int side = filter.tables.winSize;

  hn::Vec<decltype(d8)> differences[kMaxWinSize];
  auto largest = hn::Zero(d8);
  for (int tap = 0; tap < side; ++tap) {
    const auto difference = [=, shift = filter.shift](int x) HWY_ATTR {
      const auto a = hn::LoadU(d16, row + tap + x);
      const auto b = hn::LoadU(d16, centre + x);
      return hn::ShiftRightSame(hn::Sub(hn::Max(a, b), hn::Min(a, b)), shift);
    };
    differences[tap] = hn::BitCast(d8, hn::Or(difference(0), hn::ShiftLeft<8>(difference(kHalf))));
    largest = hn::Max(largest, differences[tap]);
  }

  // Away from edges the differences are small, and a row or two of the table is enough.
  const auto words = hn::BitCast(d16, largest);
  const auto lowByte = hn::Set(d16, 0x00FF);
  const auto halves = hn::Max(hn::And(words, lowByte), hn::ShiftRight<8>(words));
  const int limit = hn::GetLane(hn::MaxOfLanes(d16, halves));

  for (int tap = 0; tap < side; ++tap) {
    const auto low = hn::BitCast(d16, simd::LookUp(filter.lowBytes, differences[tap], limit));
    const auto high = hn::BitCast(d16, simd::LookUp(filter.highBytes, differences[tap], limit));
    hn::Store(hn::Or(hn::And(low, lowByte), hn::ShiftLeft<8>(high)), d16, likeness[tap]);
    hn::Store(hn::Or(hn::ShiftRight<8>(low), hn::AndNot(lowByte, high)), d16,
              likeness[tap] + kHalf);
  }
}

#endif

// One weighted sample fits 32 bits, but a window's total needs 43. It is summed twice in 32-bit
// lanes, wrapping and without the low bits, and the two together give it exactly.
class Sums {
 public:
  HWY_INLINE void AddRow(const uint16_t* row, const int16_t* nearness, const Likeness& likeness,
                         int side) {
    const hn::ScalableTag<uint32_t> d;
    const hn::Rebind<uint16_t, decltype(d)> d16;
    for (int x = 0; x < kBlock; x += simd::kLanes<uint32_t>) {
      auto weights = hn::Load(d, weights_ + x);
      auto wrapped = hn::Load(d, wrapped_ + x);
      auto coarse = hn::Load(d, coarse_ + x);
      for (int tap = 0; tap < side; ++tap) {
        const auto weight =
            hn::Mul(hn::PromoteTo(d, hn::Load(d16, likeness[tap] + x)), hn::Set(d, nearness[tap]));
        const auto term = hn::Mul(weight, hn::PromoteTo(d, hn::LoadU(d16, row + tap + x)));
        weights = hn::Add(weights, weight);
        wrapped = hn::Add(wrapped, term);
        coarse = hn::Add(coarse, hn::ShiftRight<kDroppedBits>(term));
      }
      hn::Store(weights, d, weights_ + x);
      hn::Store(wrapped, d, wrapped_ + x);
      hn::Store(coarse, d, coarse_ + x);
    }
  }

  // The pixel's own weight keeps the divisor above 0, and a double holds the quotient closely
  // enough to round it down.
  HWY_INLINE void WriteMeans(uint16_t* means) const {
    for (int x = 0; x < kBlock; ++x) {
      const auto dropped = static_cast<int32_t>(wrapped_[x] - (coarse_[x] << kDroppedBits));
      const double total = static_cast<int32_t>(coarse_[x]) * double{1 << kDroppedBits} + dropped;
      means[x] = static_cast<uint16_t>(total / static_cast<int32_t>(weights_[x]));
    }
  }

 private:
  static constexpr int kDroppedBits = 12;

  HWY_ALIGN uint32_t weights_[kBlock] = {};
  HWY_ALIGN uint32_t wrapped_[kBlock] = {};
  HWY_ALIGN uint32_t coarse_[kBlock] = {};
};

}  // namespace

void FindBases(const Bilateral& filter, Plane<const uint16_t> corner, int count, uint16_t* bases) {
  const int side = filter.tables.winSize;
  for (int x = 0; x < count; x += kBlock) {
    const uint16_t* centre = corner.Row(side / 2) + side / 2 + x;
    Sums sums;
    for (int y = 0; y < side; ++y) {
      HWY_ALIGN Likeness likeness;
      WeighLikeness(filter, corner.Row(y) + x, centre, likeness);
      sums.AddRow(corner.Row(y) + x, filter.tables.DistanceKernel + y * side, likeness, side);
    }
    sums.WriteMeans(bases + x);
  }
}

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
