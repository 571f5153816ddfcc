#include "algo/runtime/ray_filter.h"

#include <algorithm>
#include <type_traits>

#include "algo/runtime/ray_sums-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {
namespace {

constexpr int kRadius = 2;
constexpr int kThird = 21845;     // Of 2^16.
constexpr int kTwentyFifth = 41;  // Of 2^10.
constexpr int kStrengthBits = 7;
constexpr int kLastBin = 255;

// A row is filtered in stretches, whose sums and levels fit the stack.
constexpr int kStretch = 512;
constexpr int kWidestVector = simd::kLanes<int16_t>;

template <class T>
struct Stretch {
  RayRows<T> rows;
  T* out;
  int width;
  bool inFloat;
};

template <class D, class T>
HWY_INLINE hn::Vec<D> LoadSamples(D d, const T* from) {
  const auto samples = hn::LoadU(hn::Rebind<T, D>(), from);
  if constexpr (sizeof(T) == sizeof(hn::TFromD<D>)) {
    return hn::BitCast(d, samples);
  } else {
    return hn::PromoteTo(d, samples);
  }
}

template <class V, class T>
HWY_INLINE void StoreSamples(V samples, T* to) {
  const hn::Rebind<T, hn::DFromV<V>> d;
  if constexpr (sizeof(T) == sizeof(hn::TFromV<V>)) {
    hn::StoreU(hn::BitCast(d, samples), d, to);
  } else {
    hn::StoreU(hn::DemoteTo(d, samples), d, to);
  }
}

// (v × kFactor) >> 16, of unsigned lanes.
template <int kFactor, class V>
HWY_INLINE V Fraction(V v) {
  const hn::DFromV<V> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  if constexpr (sizeof(hn::TFromV<V>) == 2) {
    return hn::BitCast(d, hn::MulHigh(hn::BitCast(du, v), hn::Set(du, kFactor)));
  } else {
    return hn::BitCast(d, hn::ShiftRight<16>(hn::BitCast(du, v) * hn::Set(du, kFactor)));
  }
}

// Each pixel's brightness, as an index into the levels.
template <class T>
struct Bins {
  using Lane = std::conditional_t<sizeof(T) == 1, int16_t, int32_t>;

  HWY_INLINE Bins(RayRows<T> rows, int width, int bits) {
    Lane columnSums[kStretch + 2 * kRadius];
    Lane* sums = columnSums + kRadius;
    simd::CoverWithVectors<Lane>(-kRadius, width + kRadius, [=](auto d, ptrdiff_t x) HWY_ATTR {
      auto sum = hn::Zero(d);
      for (const T* row : rows) sum += LoadSamples(d, row + x);
      hn::StoreU(sum, d, sums + x);
    });
    simd::CoverWithVectors<Lane>(0, width, [=, to = index](auto d, ptrdiff_t x) HWY_ATTR {
      auto sum = hn::Zero(d);
      for (int dx = -kRadius; dx <= kRadius; ++dx) sum += hn::LoadU(d, sums + x + dx);
      if constexpr (sizeof(T) == 1) {
        hn::StoreU(Fraction<kTwentyFifth << 6>(sum), d, to + x);
      } else {
        const auto bin = hn::ShiftRightSame(sum * hn::Set(d, kTwentyFifth), bits + 2);
        hn::StoreU(hn::Min(bin, hn::Set(d, kLastBin)), d, to + x);
      }
    });
  }

  Lane index[kStretch];
};

template <class V>
HWY_INLINE Ray<V> RayOf(V centre, V near, V far) {
  const V mean = Fraction<kThird>(centre + near + far);
  return {mean, hn::Abs(mean - centre) + hn::Abs(mean - near) + hn::Abs(mean - far)};
}

template <class V>
HWY_INLINE Ray<V> Flatter(Ray<V> first, Ray<V> second) {
  return {hn::IfThenElse(second.spread < first.spread, second.mean, first.mean),
          hn::Min(first.spread, second.spread)};
}

// centre + ((strength × (estimate - centre) + 64) >> 7)
template <class V>
HWY_INLINE V Blend(V centre, V estimate, int strength) {
  const hn::DFromV<V> d;
  if constexpr (sizeof(hn::TFromV<V>) == 2) {
    // Both factors are negated, since a lane holds -2^15 but not 2^15.
    const V factor = hn::Set(d, static_cast<int16_t>(-(strength << (15 - kStrengthBits))));
    return centre + hn::MulFixedPoint15(centre - estimate, factor);
  } else {
    const V half = hn::Set(d, 1 << (kStrengthBits - 1));
    return centre +
           hn::ShiftRight<kStrengthBits>((estimate - centre) * hn::Set(d, strength) + half);
  }
}

// The stretch is at least one vector wide.
template <class Sums, RayFilter::Fallback kFallback, class T>
HWY_FLATTEN HWY_NOINLINE void Filter(Stretch<T> stretch, const typename Sums::Level* levels,
                                     RayFilter::Settings settings) {
  using V = typename Sums::V;
  const typename Sums::D d;
  using Lane = hn::TFromV<V>;
  const V max = hn::Set(d, std::min<int>((1 << settings.bits) - 1, hwy::LimitsMax<Lane>()));
  constexpr int kLanes = simd::kLanesOf<typename Sums::D>;
  for (int next = 0; next < stretch.width; next += kLanes) {
    const ptrdiff_t x = std::min(next, stretch.width - kLanes);
    const V centre = LoadSamples(d, stretch.rows[kRadius] + x);
    const auto ray = [&](int dx, int dy) HWY_ATTR {
      return RayOf(centre, LoadSamples(d, stretch.rows[kRadius + dy] + x + dx),
                   LoadSamples(d, stretch.rows[kRadius + 2 * dy] + x + 2 * dx));
    };
    Sums sums(levels + x, centre);
    Ray<V> flattest = ray(1, 0);
    const auto add = [&](Ray<V> a, Ray<V> b) HWY_ATTR {
      sums.Add(a, b);
      flattest = Flatter(Flatter(flattest, a), b);
    };
    add(flattest, ray(1, -1));
    add(ray(0, -1), ray(-1, -1));
    add(ray(-1, 0), ray(-1, 1));
    add(ray(0, 1), ray(1, 1));
    const V fallback = kFallback == RayFilter::Fallback::kCentre ? centre : flattest.mean;
    const V estimate = hn::Min(sums.Mean(stretch.inFloat, fallback), max);
    StoreSamples(hn::Min(Blend(centre, estimate, settings.strength), max), stretch.out + x);
  }
}

template <class Sums, class T, class Level>
void FilterWith(const std::array<Level, 256>& table, RayFilter::Settings settings,
                const Stretch<T>& stretch) {
  const Bins<T> bins(stretch.rows, stretch.width, settings.bits);
  Level levels[kStretch];
#pragma GCC unroll 8
  for (int x = 0; x < stretch.width; ++x) levels[x] = table[bins.index[x]];

  using enum RayFilter::Fallback;
  if (settings.fallback == kCentre) return Filter<Sums, kCentre>(stretch, levels, settings);
  Filter<Sums, kFlattestRay>(stretch, levels, settings);
}

#if HWY_TARGET != HWY_SCALAR
// The depth does not tell, since samples may exceed it.
template <class T>
bool FitsShortLanes(const Stretch<T>& stretch) {
  if constexpr (sizeof(T) == 1) return true;
  const ShortSums<uint16_t>::D ds;
  const hn::Rebind<T, decltype(ds)> d;
  auto largest = hn::Zero(d);
  const int end = stretch.width + kRadius;
  for (int x = -kRadius; x < end; x += kWidestVector) {
    for (const T* row : stretch.rows) {
      largest = hn::Max(largest, hn::LoadU(d, row + std::min(x, end - kWidestVector)));
    }
  }
  return hn::AllTrue(
      d, hn::Min(largest, hn::Set(d, static_cast<T>(ShortSums<T>::kMaxSample))) == largest);
}
#endif

// In the narrowest lanes that are exact.
template <class T>
void FilterStretch(const RayFilter& filter, const Stretch<T>& stretch) {
#if HWY_TARGET != HWY_SCALAR
  if (stretch.width >= kWidestVector) {
    if (filter.largestLevel <= ShortSums<T>::kMaxLevel && FitsShortLanes(stretch)) {
      return FilterWith<ShortSums<T>>(filter.narrowLevels, filter.settings, stretch);
    }
    if (filter.largestLevel <= IntSums::kMaxLevel) {
      return FilterWith<IntSums>(filter.narrowLevels, filter.settings, stretch);
    }
    return FilterWith<WideSums<hn::ScalableTag<double>>>(filter.wideLevels, filter.settings,
                                                         stretch);
  }
#endif
  FilterWith<WideSums<hn::CappedTag<double, 1>>>(filter.wideLevels, filter.settings, stretch);
}

// The columns [begin, end), and before them as many as it takes to fill a vector.
template <class T>
void FilterColumns(const RayFilter& filter, const RayRows<T>& rows, T* out, int begin, int end,
                   bool inFloat) {
  for (int next = begin; next < end; next += kStretch) {
    const int x = std::min(next, std::max(end - kWidestVector, 0));
    Stretch<T> stretch{rows, out + x, std::min(end - x, kStretch), inFloat};
    for (const T*& row : stretch.rows) row += x;
    FilterStretch(filter, stretch);
  }
}

}  // namespace

template <class T>
void RayFilterRow(const RayFilter& filter, const RayRows<T>& rows, T* out, int width) {
  // The later columns come first, because they may reach back into the leading ones.
  const int split = std::min(filter.settings.floatColumns, width);
  FilterColumns(filter, rows, out, split, width, false);
  FilterColumns(filter, rows, out, 0, split, true);
}

template void RayFilterRow(const RayFilter&, const RayRows<uint8_t>&, uint8_t*, int);
template void RayFilterRow(const RayFilter&, const RayRows<uint16_t>&, uint16_t*, int);

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
