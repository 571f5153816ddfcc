// The ray filter over a row, whatever its rays are made of. A type of rays has
//
//   kReach                   how many rows and columns they reach from the pixel, at least 2
//   kMeanWithinSpread        whether no mean lies further from the pixel than its ray's spread;
//                            only such a mean can be the fallback
//   Along(at, dx, dy, even)  the ray in that direction, from the samples at(dx, dy) around the
//                            pixels; `even` marks the lanes that lie in even columns

#pragma once

#include <algorithm>
#include <type_traits>

#include "algo/runtime/ray_filter.h"
#include "algo/runtime/ray_sums-inl.h"
#include "algo/runtime/rows.h"
#include "algo/runtime/samples-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE::rays {

inline constexpr int kBoxRadius = 2;
inline constexpr int kTwentyFifth = 41;  // Of 2^10.
inline constexpr int kLastBin = 255;

// A row is filtered in stretches, whose sums and levels fit the stack.
inline constexpr int kStretch = 512;
inline constexpr int kWidestVector = simd::kLanes<int16_t>;

template <class Rays, class T>
struct Stretch {
  Window<T, Rays::kReach> window;
  T* out;
  int width;
  bool inFloat;
  int parity;  // Of its first column.
};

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

  HWY_INLINE Bins(Window<T, kBoxRadius> box, int width, int bits) {
    Lane columnSums[kStretch + 2 * kBoxRadius];
    Lane* sums = columnSums + kBoxRadius;
    const auto sumColumns = [=](auto d, ptrdiff_t x) HWY_ATTR {
      auto sum = hn::Zero(d);
      for (const T* row : box.rows) sum += simd::LoadSamples(d, row + x);
      hn::StoreU(sum, d, sums + x);
    };
    simd::CoverWithVectors<Lane>(-kBoxRadius, width + kBoxRadius, sumColumns);
    simd::CoverWithVectors<Lane>(0, width, [=, to = index](auto d, ptrdiff_t x) HWY_ATTR {
      auto sum = hn::Zero(d);
      for (int dx = -kBoxRadius; dx <= kBoxRadius; ++dx) sum += hn::LoadU(d, sums + x + dx);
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
HWY_INLINE Ray<V> Flatter(Ray<V> first, Ray<V> second) {
  return {hn::IfThenElse(second.spread < first.spread, second.mean, first.mean),
          hn::Min(first.spread, second.spread)};
}

// The stretch is at least one vector wide.
template <class Sums, RayFilter::Fallback kFallback, class Rays, class T>
HWY_FLATTEN HWY_NOINLINE void Filter(Stretch<Rays, T> stretch, const typename Sums::Level* levels,
                                     RayFilter::Settings settings) {
  using V = typename Sums::V;
  const typename Sums::D d;
  using Lane = hn::TFromV<V>;
  const V max = hn::Set(d, std::min<int>((1 << settings.bits) - 1, hwy::LimitsMax<Lane>()));
  constexpr int kLanes = simd::kLanesOf<typename Sums::D>;
  for (int next = 0; next < stretch.width; next += kLanes) {
    const ptrdiff_t x = std::min(next, stretch.width - kLanes);
    const auto at = [&](int dx, int dy) HWY_ATTR {
      const T* row = stretch.window.Row(dy);
      return simd::LoadSamples(d, row + x + dx);
    };
    const auto even = simd::EvenColumns(d, static_cast<int>(x) + stretch.parity);
    const auto ray = [&](int dx, int dy) HWY_ATTR { return Rays::Along(at, dx, dy, even); };
    const V centre = at(0, 0);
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
    simd::StoreSamples(hn::Min(simd::Blend(centre, estimate, settings.strength), max),
                       stretch.out + x);
  }
}

template <class Sums, class Rays, class T, class Level>
void FilterWith(const std::array<Level, 256>& table, RayFilter::Settings settings,
                const Stretch<Rays, T>& stretch) {
  const Bins<T> bins(WindowAround<T, kBoxRadius>(stretch.window, 0), stretch.width, settings.bits);
  Level levels[kStretch];
#pragma GCC unroll 8
  for (int x = 0; x < stretch.width; ++x) levels[x] = table[bins.index[x]];

  using enum RayFilter::Fallback;
  if constexpr (Rays::kMeanWithinSpread) {
    if (settings.fallback == kFlattestRay) {
      return Filter<Sums, kFlattestRay>(stretch, levels, settings);
    }
  }
  Filter<Sums, kCentre>(stretch, levels, settings);
}

// In the narrowest lanes that are exact.
template <class Rays, class T>
void FilterStretch(const RayFilter& filter, const Stretch<Rays, T>& stretch) {
#if HWY_TARGET != HWY_SCALAR
  if (stretch.width >= kWidestVector) {
    if (filter.largestLevel <= ShortSums<T>::kMaxLevel &&
        simd::NoneAbove(ShortSums<T>::kMaxSample, stretch.window.rows, -Rays::kReach,
                        stretch.width + Rays::kReach)) {
      return FilterWith<ShortSums<T>>(filter.narrowLevels, filter.settings, stretch);
    }
    if constexpr (Rays::kMeanWithinSpread) {
      if (filter.largestLevel <= IntSums::kMaxLevel) {
        return FilterWith<IntSums>(filter.narrowLevels, filter.settings, stretch);
      }
    }
    if (filter.largestLevel <= WrappingSums::kMaxLevel && !stretch.inFloat) {
      return FilterWith<WrappingSums>(filter.intLevels, filter.settings, stretch);
    }
    return FilterWith<WideSums<hn::ScalableTag<double>>>(filter.wideLevels, filter.settings,
                                                         stretch);
  }
#endif
  FilterWith<WideSums<hn::CappedTag<double, 1>>>(filter.wideLevels, filter.settings, stretch);
}

// Column 0 counts as one of that parity.
template <class Rays, class T>
void FilterRow(const RayFilter& filter, const Window<T, Rays::kReach>& window, T* out, int width,
               int parity = 0) {
  // The columns [begin, end), and before them as many as it takes to fill a vector.
  const auto filterColumns = [&](int begin, int end, bool inFloat) HWY_ATTR {
    for (int next = begin; next < end; next += kStretch) {
      const int x = std::min(next, std::max(end - kWidestVector, 0));
      Stretch<Rays, T> stretch{window, out + x, std::min(end - x, kStretch), inFloat,
                               (x + parity) & 1};
      for (const T*& row : stretch.window.rows) row += x;
      FilterStretch(filter, stretch);
    }
  };
  // The later columns come first, because they may reach back into the leading ones.
  const int split = std::min(filter.settings.floatColumns, width);
  filterColumns(split, width, false);
  filterColumns(0, split, true);
}

}  // namespace zrq::HWY_NAMESPACE::rays
HWY_AFTER_NAMESPACE();
