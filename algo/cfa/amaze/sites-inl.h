// How the steps walk over a tile, and the numbers that they compute with.
//
// A formula is written once, for a type Real. As a vector of floats, Real rounds every operation.
// As a double, it rounds only what is stored or passed through Single().

#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "algo/cfa/amaze/tile.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {

inline constexpr bool kIsSse42 = simd::kTier == Tier::kSse42;
inline constexpr bool kIsAvx2 = simd::kTier == Tier::kAvx2;

using FloatTag = hn::ScalableTag<float>;
using Floats = hn::Vec<FloatTag>;
using TierReal = std::conditional_t<simd::kTier == Tier::kPlain, double, Floats>;

template <class Real>
inline constexpr bool kIsDouble = std::is_same_v<Real, double>;

// These keep divisors above 0: sums of samples or gradients, and sums of squares.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kEpsilonSquared = 1e-10f;

template <class Real>
HWY_INLINE Real Constant(float value) {
  if constexpr (kIsDouble<Real>) {
    return value;
  } else {
    return hn::Set(FloatTag(), value);
  }
}

HWY_INLINE double Single(double v) { return static_cast<float>(v); }
HWY_INLINE Floats Single(Floats v) { return v; }

HWY_INLINE bool AnyNonZero(double v) { return v != 0; }
HWY_INLINE bool AnyNonZero(Floats v) { return !hn::AllTrue(FloatTag(), v == hn::Zero(FloatTag())); }

// Highway's operations of these names, for doubles.
HWY_INLINE double Abs(double v) { return std::abs(v); }
HWY_INLINE double Min(double a, double b) { return std::min(a, b); }
HWY_INLINE double Max(double a, double b) { return std::max(a, b); }
HWY_INLINE bool And(bool a, bool b) { return a && b; }
HWY_INLINE double IfThenElse(bool condition, double yes, double no) { return condition ? yes : no; }

template <class Real>
HWY_INLINE Real Square(Real v) {
  return v * v;
}

// From a at weight 0 to b at weight 1.
template <class Real>
HWY_INLINE Real Mix(Real a, Real b, Real weight) {
  return (Constant<Real>(1) - weight) * a + weight * b;
}

// How far a weight is from favouring neither direction.
template <class Real>
HWY_INLINE Real Decidedness(Real weight) {
  return Abs(Single(Constant<Real>(0.5f) - weight));
}

// The sites x, x + 2 and so on of row y, as many as Real has lanes.
template <class R, bool kGreenSites>
struct At {
  using Real = R;
  static constexpr bool kGreen = kGreenSites;
  static constexpr int kColumns = kIsDouble<Real> ? 2 : 2 * simd::kLanes<float>;

  // The values dx columns to the right and dy rows further down.
  HWY_INLINE Real operator()(const HalfPlane& plane, int dx = 0, int dy = 0) const {
    const float* entry = plane.entries + index + dy * kPitch + (dx >> 1) + (dx & 1 ? parity : 0);
    if constexpr (kIsDouble<Real>) {
      return *entry;
    } else {
      return hn::LoadU(FloatTag(), entry);
    }
  }

  HWY_INLINE Real operator()(const SitePlane& plane, int dx = 0, int dy = 0) const {
    return (*this)(((dx + dy) % 2 != 0) != kGreen ? plane.green : plane.color, dx, dy);
  }

  HWY_INLINE void Store(HalfPlane& plane, Real value) const {
    if constexpr (kIsDouble<Real>) {
      plane.entries[index] = static_cast<float>(value);
    } else {
      hn::StoreU(value, FloatTag(), plane.entries + index);
    }
  }

  HWY_INLINE void Store(SitePlane& plane, Real value) const {
    Store(kGreen ? plane.green : plane.color, value);
  }

  HWY_INLINE int x() const { return static_cast<int>(index - y * kPitch) * 2 + parity; }

  ptrdiff_t index;
  int y;
  int parity;  // Of x.
};

enum class Axis { kAcross, kDown };

// The same sites, with their neighbours along one axis.
template <Axis kAxis, class Place>
struct Line {
  using Real = typename Place::Real;
  static constexpr bool kIsDown = kAxis == Axis::kDown;

  HWY_INLINE AxisPlanes& own() const { return kIsDown ? all.down : all.across; }

  HWY_INLINE Real operator()(const SitePlane& plane, int step = 0) const {
    return kIsDown ? at(plane, 0, step) : at(plane, step, 0);
  }

  HWY_INLINE Real Sample(int step = 0) const { return (*this)(all.mosaic, step); }

  ZRQCFA_AMAZE_LAYOUT& all;
  Place at;
};

template <Axis kAxis, class Place>
HWY_INLINE Line<kAxis, Place> Along(ZRQCFA_AMAZE_LAYOUT& planes, Place at) {
  return {planes, at};
}

// The sum over the four sites at (±distance, ±distance), row by row or in pairs.
template <bool kInPairs, class Place, class AnyPlane>
HWY_INLINE auto SumOfCorners(Place at, const AnyPlane& plane, int distance) {
  const auto upper = at(plane, -distance, -distance) + at(plane, distance, -distance);
  const auto left = at(plane, -distance, distance), right = at(plane, distance, distance);
  return kInPairs ? upper + (left + right) : upper + left + right;
}

// The sum over the four sites at that distance in the row and the column, row by row.
template <class Place, class AnyPlane>
HWY_INLINE auto SumOfCross(Place at, const AnyPlane& plane, int distance) {
  return at(plane, 0, -distance) + at(plane, -distance, 0) + at(plane, distance, 0) +
         at(plane, 0, distance);
}

// Calls step(At) for the red and blue sites of a region, or the green ones, from the top left on. A
// row's last vector may run beyond the region.
template <class Real = TierReal, bool kGreen = false, class Step>
HWY_INLINE void ForSites(Sites sites, Region region, const Step& step) {
  using Place = At<Real, kGreen>;
  for (int y = region.top; y < region.bottom; ++y) {
    const int parity = sites.ColorColumn(y) ^ kGreen;
    const ptrdiff_t end = y * kPitch + (region.right + 1 - parity) / 2;
    for (ptrdiff_t i = y * kPitch + region.left / 2; i < end; i += Place::kColumns / 2) {
      step(Place{i, y, parity});
    }
  }
}

template <class Step>
HWY_INLINE void ForAllSites(Sites sites, Region region, const Step& step) {
  ForSites<TierReal, false>(sites, region, step);
  ForSites<TierReal, true>(sites, region, step);
}

// Calls step(At) for those vectors of a region that have a site of fine texture.
template <class Real, class Step>
HWY_INLINE void ForFineSites(const Tile& tile, Region region, const Step& step) {
  ForSites<Real>(tile.sites, region, [&](auto at) HWY_ATTR {
    if (AnyNonZero(at(tile.planes->fine))) step(at);
  });
}

// Clears a plane's entries around a region, down to two rows below the tile.
inline void ClearFringe(const Tile& tile, Region region, HalfPlane& plane, bool green = false) {
  const auto clear = [entries = plane.entries](int begin, int end) HWY_ATTR {
    simd::CoverWithVectors<float>(
        begin, end, [=](auto d, int i) HWY_ATTR { hn::StoreU(hn::Zero(d), d, entries + i); });
  };
  int begin = 0;
  for (int y = region.top; y < region.bottom; ++y) {
    clear(begin, y * kPitch + region.left / 2);
    begin = y * kPitch + (region.right + 1 - (tile.sites.ColorColumn(y) ^ green)) / 2;
  }
  clear(begin, (tile.coverage.mosaic.bottom + kPlaneRows - kTileSize) * kPitch);
}

inline void ClearFringe(const Tile& tile, Region region, SitePlane& plane) {
  ClearFringe(tile, region, plane.color, false);
  ClearFringe(tile, region, plane.green, true);
}

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
