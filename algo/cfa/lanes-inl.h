// How the sites of a row get into vectors and back. A lane is signed and as wide as two samples, so
// a plain load and a mask give every second column with room for the arithmetic.

#pragma once

#include <cstdint>
#include <type_traits>

#include "algo/cfa/rows.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {

inline constexpr bool kOneLane = simd::kTier == Tier::kPlain;

template <class T>
struct Lanes {
  using Lane = std::conditional_t<sizeof(T) == 1 && !kOneLane, int16_t, int32_t>;
  using D = hn::ScalableTag<Lane>;
  using V = hn::Vec<D>;

  static constexpr int kColumns = 2 * simd::kLanes<Lane>;
  static constexpr int kSampleBits = 8 * sizeof(T);
  static_assert(kColumns + 4 <= kRowSlack);

  // The samples dx columns from the sites `site`, site + 2 and so on. An odd dx shares its load
  // with the even one before it.
  static HWY_INLINE V Load(const T* site, int dx = 0) {
    if constexpr (kOneLane) {
      return hn::Set(D(), site[dx]);
    } else {
      const hn::RebindToUnsigned<D> du;
      const auto pairs = hn::BitCast(du, hn::LoadU(hn::ScalableTag<T>(), site + (dx & ~1)));
      return hn::BitCast(D(), dx & 1 ? hn::ShiftRight<kSampleBits>(pairs)
                                     : hn::And(pairs, hn::Set(du, (1 << kSampleBits) - 1)));
    }
  }

  // Writes kColumns columns: `sites` to those of the given parity, `between` to the others.
  static HWY_INLINE void Store(V sites, V between, int parity, T* to) {
    if constexpr (kOneLane) {
      to[parity] = static_cast<T>(hn::GetLane(sites));
      to[1 - parity] = static_cast<T>(hn::GetLane(between));
    } else {
      const hn::ScalableTag<T> d;
      const V pairs = hn::Or(hn::ShiftLeftSame(sites, parity * kSampleBits),
                             hn::ShiftLeftSame(between, (1 - parity) * kSampleBits));
      hn::StoreU(hn::BitCast(d, pairs), d, to);
    }
  }

  HWY_INLINE int bits() const { return sizeof(T) == 1 ? 8 : depth; }

  static HWY_INLINE V NotNegative(V v) { return hn::Max(v, hn::Zero(D())); }

  // To the largest sample of the depth.
  HWY_INLINE V Limit(V v) const {
    return hn::Min(v, hn::Set(D(), static_cast<Lane>((1 << bits()) - 1)));
  }

  HWY_INLINE V Clamp(V v) const { return Limit(NotNegative(v)); }

  // v >> shift for 8-bit samples, and as much further as they are deeper.
  HWY_INLINE V Reduce(V v, int shift) const { return hn::ShiftRightSame(v, shift + bits() - 8); }

  // The same, rounded.
  HWY_INLINE V ReduceRounded(V v, int shift) const {
    return Reduce(v + hn::Set(D(), static_cast<Lane>(1 << (shift + bits() - 9))), shift);
  }

  int depth;
};

// The neighbourhood of a vector of sites, the first of which lies in column x.
template <class T, int kRadius>
struct Around {
  HWY_INLINE auto operator()(int dx, int dy) const { return Lanes<T>::Load(rows.Row(dy) + x, dx); }

  const Window<T, kRadius>& rows;
  ptrdiff_t x;
};

template <class V>
struct Direction {
  V estimate;
  V gradient;
};

// The estimate of the smaller gradient, or on a tie the floored mean of both.
template <class V>
HWY_INLINE V Smoother(Direction<V> a, Direction<V> b) {
  const V mean = hn::ShiftRight<1>(a.estimate + b.estimate);
  return hn::IfThenElse(a.gradient < b.gradient, a.estimate,
                        hn::IfThenElse(b.gradient < a.gradient, b.estimate, mean));
}

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
