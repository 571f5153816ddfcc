#include "algo/color/six_axis.h"

#include "algo/color/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR

void ZrqColorSixAxisKernel(const AxisFactors& factors, Pixels<uint8_t>& pixels) {
  AdjustBySector(pixels, [factors](const Sector<int>& sector, int c) {
    return (factors.byChannel[c][sector.primary] * sector.primaryAmount +
            factors.byChannel[c][sector.secondary] * sector.secondaryAmount) /
           AxisFactors::kOne;
  });
}

#else

namespace {

// A factor has up to 22 bits and an amount 8. Split here, their product is the sum of two products
// of words: low × amount + high × (amount << kSplit).
constexpr int kSplit = 7;

// The factors of three axes for one channel, in each block of a vector.
HWY_INLINE Ints FactorTable(const int32_t* factors) {
  const auto split = [=](int k) HWY_ATTR {
    return Pair(factors[k] & ((1 << kSplit) - 1), factors[k] >> kSplit);
  };
  alignas(16) const int32_t table[4] = {split(0), split(1), split(2), 0};
  return hn::LoadDup128(kInts, table);
}

// The primary or the secondary of a vector of pixels.
struct Share {
  HWY_INLINE Ints AddChange(Ints table, int quarter, Ints sum) const {
    return AddProducts(hn::TableLookupBytes(table, selectors[quarter]), amounts[quarter], sum);
  }

  Quarters selectors;  // The four bytes of the axis's factor in a table.
  Quarters amounts;
};

// The axis is that of the channel which equals `extreme`.
HWY_INLINE Share ShareOf(Bytes r, Bytes g, Bytes extreme, Bytes amount) {
  const Bytes greenOrBlue = hn::IfThenElse(g == extreme, hn::Set(kBytes, 4), hn::Set(kBytes, 8));
  const Bytes first = hn::IfThenZeroElse(r == extreme, greenOrBlue);
  const auto byte = [=](int i) HWY_ATTR { return first + hn::Set(kBytes, i); };
  const Halves words = Widen(amount);
  return {Pair(Widen(first, byte(1)), Widen(byte(2), byte(3))),
          Pair(words, {hn::ShiftLeft<kSplit>(words[0]), hn::ShiftLeft<kSplit>(words[1])})};
}

HWY_INLINE Ints TruncateFraction(Ints fixed) {
  const Ints bias = hn::And(hn::BroadcastSignBit(fixed), hn::Set(kInts, AxisFactors::kOne - 1));
  return hn::ShiftRight<AxisFactors::kFractionBits>(fixed + bias);
}

}  // namespace

void ZrqColorSixAxisKernel(const AxisFactors& factors, Pixels<uint8_t>& pixels) {
  Ints primaries[3], secondaries[3];
  for (int c = 0; c < 3; ++c) {
    primaries[c] = FactorTable(factors.byChannel[c]);
    secondaries[c] = FactorTable(factors.byChannel[c] + kFirstSecondary);
  }
  uint8_t* const rgb[3] = {pixels.Red(), pixels.Green(), pixels.Blue()};
  for (int x = 0, count = pixels.count; x < count; x += simd::kLanes<uint8_t>) {
    const Bytes r = hn::Load(kBytes, rgb[0] + x);
    const Bytes g = hn::Load(kBytes, rgb[1] + x);
    const Bytes b = hn::Load(kBytes, rgb[2] + x);
    const Bytes max = hn::Max(hn::Max(r, g), b);
    const Bytes min = hn::Min(hn::Min(r, g), b);
    const Bytes mid = hn::Max(hn::Min(r, g), hn::Min(hn::Max(r, g), b));
    const Share primary = ShareOf(r, g, max, max - mid);
    const Share secondary = ShareOf(r, g, min, mid - min);

    for (int c = 0; c < 3; ++c) {
      Quarters changes;
      for (int i = 0; i < 4; ++i) {
        const Ints change = primary.AddChange(primaries[c], i, hn::Zero(kInts));
        changes[i] = TruncateFraction(secondary.AddChange(secondaries[c], i, change));
      }
      const Halves change = Narrow(changes);
      const Halves old = Widen(hn::Load(kBytes, rgb[c] + x));
      hn::Store(Narrow(Halves{old[0] + change[0], old[1] + change[1]}), kBytes, rgb[c] + x);
    }
  }
}

#endif

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
