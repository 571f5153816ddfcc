// Finds texture near the Nyquist frequency of the mosaic. There the two axes disagree about the
// colour difference by more than the gradients explain.

#include <algorithm>
#include <climits>

#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {
namespace {

using Real = TierReal;

// Gaussians, by rings of growing distance. The first is for the red and blue sites, and sums to 1
// over them. The second is for all sites, and sums to a half.
constexpr float kColorRings[] = {0.14659728f, 0.103592716f, 0.073203616f, 0.036554355f};
constexpr float kAllRings[] = {0.03692206f,  0.03103756f,  0.02609091f,
                               0.018437097f, 0.015498661f, 0.009206597f};

// Of a site and its eight nearest red and blue neighbours.
constexpr float kLargestMinority = 4;

template <class Place>
HWY_INLINE Real BlurColorSites(Place at, const HalfPlane& plane, bool withDiagonals) {
  Real sum = Constant<Real>(kColorRings[0]) * at(plane);
  if (withDiagonals) sum = sum + Constant<Real>(kColorRings[1]) * SumOfCorners<false>(at, plane, 1);
  return sum + Constant<Real>(kColorRings[2]) * SumOfCross(at, plane, 2) +
         Constant<Real>(kColorRings[3]) * SumOfCorners<false>(at, plane, 2);
}

template <class Place>
HWY_INLINE Real BlurAllSites(Place at, const SitePlane& plane) {
  const Real knightMoves = at(plane, -1, -2) + at(plane, 1, -2) + at(plane, -2, -1) +
                           at(plane, 2, -1) + at(plane, -2, 1) + at(plane, 2, 1) +
                           at(plane, -1, 2) + at(plane, 1, 2);
  return Constant<Real>(kAllRings[0]) * at(plane) +
         Constant<Real>(kAllRings[1]) * SumOfCross(at, plane, 1) +
         Constant<Real>(kAllRings[2]) * SumOfCorners<false>(at, plane, 1) +
         Constant<Real>(kAllRings[3]) * SumOfCross(at, plane, 2) +
         Constant<Real>(kAllRings[4]) * knightMoves +
         Constant<Real>(kAllRings[5]) * SumOfCorners<false>(at, plane, 2);
}

// Above 0 at fine texture.
template <class Place>
HWY_INLINE Real Score(const ZRQCFA_AMAZE_LAYOUT& planes, Place at) {
  const HalfPlane& gap = planes.gap;
  const SitePlane& squares = planes.gradientSquares;
  if (kIsSse42) return BlurColorSites(at, gap, true) - BlurAllSites(at, squares);
  if (!kIsAvx2) return BlurColorSites(at, gap, false) - BlurColorSites(at, squares.color, true);

  // The plain tier's formula. The gaps already lack their own squares.
  const Real cross = at(gap, 0, -2) + (at(gap, -2, 0) + at(gap, 2, 0)) + at(gap, 0, 2);
  return Constant<Real>(kColorRings[2]) * cross +
         Constant<Real>(kColorRings[3]) * SumOfCorners<true>(at, gap, 2) +
         Constant<Real>(kColorRings[0]) * at(gap) -
         Constant<Real>(kColorRings[1]) * SumOfCorners<true>(at, squares, 1);
}

HWY_INLINE Real OneIfAbove(Real value, float threshold) {
  return IfThenElse(Constant<Real>(threshold) < value, Constant<Real>(1), Constant<Real>(0));
}

// The region in which flags are voted on. Flags in only one row or one column make none.
std::optional<Region> AreaOfFlags(const Tile& tile) {
  const Region search = tile.coverage.search;
  const HalfPlane& flags = tile.planes->flag;
  Region box{INT_MAX, INT_MAX, 0, 0};
  ForSites<Floats>(tile.sites, search, [&](auto at) HWY_ATTR {
    if (!AnyNonZero(at(flags))) return;
    const float* flag = flags.entries + at.index;
    for (int x = at.x(); x < std::min(at.x() + at.kColumns, search.right); x += 2) {
      if (*flag++ == 0) continue;
      box = {std::min(box.left, x), std::min(box.top, at.y), std::max(box.right, x + 1), at.y + 1};
    }
  });
  if (box.right - box.left <= 1 || box.bottom - box.top <= 1) return std::nullopt;

  box.left &= ~1;
  if (kIsAvx2) box = {box.left, box.top & ~1, (box.right + 1) & ~1, (box.bottom + 1) & ~1};
  // The ends, too, take the larger bound, so the area always runs on to the margin.
  const Region kept = tile.coverage.kept;
  return Region{std::max(box.left, kept.left), std::max(box.top, kept.top),
                std::max(box.right, kept.right), std::max(box.bottom, kept.bottom)};
}

}  // namespace

HWY_FLATTEN std::optional<Region> FindFineTexture(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  ForSites(tile.sites, tile.coverage.test, [&planes](auto at) HWY_ATTR {
    at.Store(planes.flag, OneIfAbove(Single(Score(planes, at)), 0));
  });
  ClearFringe(tile, tile.coverage.test, planes.flag);

  const std::optional<Region> area = AreaOfFlags(tile);
  if (!area) return area;
  ForSites(tile.sites, *area, [&planes](auto at) HWY_ATTR {
    const Real votes =
        at(planes.flag) + SumOfCorners<true>(at, planes.flag, 1) + SumOfCross(at, planes.flag, 2);
    at.Store(planes.fine, OneIfAbove(votes, kLargestMinority));
  });
  ClearFringe(tile, *area, planes.fine);
  return area;
}

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
