// The third step weighs the two axes against each other: the one along which the estimates vary
// more counts less.

#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {
namespace {

using Real = TierReal;

// AVX2 groups one sum differently in the first two of every so many rows.
constexpr int kRowGroup = 32;
constexpr int kFirstRow = CoverageOf(Tier::kAvx2, kTileSize, kTileSize).weights.top;

// Of the spreads on both sides. The tiers differ in the order of the sums.
template <class AnyLine>
HWY_INLINE Real SpreadVariance(AnyLine line) {
  const auto s = [=](int step) HWY_ATTR { return line(line.own().spread, step); };
  const Real epsilon = Constant<Real>(kEpsilonSquared);
  const Real afterWeight = line.at(line.own().afterWeight);
  const Real beforeWeight = Constant<Real>(1) - afterWeight;
  if (kIsSse42) {
    return s(0) + afterWeight * (s(1) + s(2)) + beforeWeight * (s(-2) + s(-1)) + epsilon;
  }
  const bool outerFirst = kIsAvx2 && line.kIsDown && (line.at.y - kFirstRow) % kRowGroup >= 2;
  const Real after = afterWeight * Single(s(0) + s(1) + s(2));
  const Real before =
      beforeWeight * Single(outerFirst ? s(0) + (s(-1) + s(-2)) : s(0) + s(-1) + s(-2));
  return Single(kIsAvx2 && line.kIsDown ? after + (before + epsilon) : after + epsilon + before);
}

// Of four differences in a line, from step `first` on. It is taken about their sum, not their mean:
// pixels depend on that.
template <class AnyLine>
HWY_INLINE Real VarianceOfFour(AnyLine line, int first, int direction) {
  const auto d = [=](int i) HWY_ATTR { return line(line.own().difference, first + i * direction); };
  const Real sum = d(0) + d(1) + d(2) + d(3);
  return Square(d(0) - sum) + Square(d(1) - sum) + Square(d(2) - sum) + Square(d(3) - sum);
}

template <class AnyLine>
HWY_INLINE Real DifferenceVariance(AnyLine line) {
  const Real before = line.kIsDown ? VarianceOfFour(line, 0, -1) : VarianceOfFour(line, -3, 1);
  return Mix(before, VarianceOfFour(line, 0, 1), line.at(line.own().afterWeight)) +
         Constant<Real>(kEpsilonSquared);
}

HWY_INLINE Real DownWeight(Real acrossVariance, Real downVariance) {
  return acrossVariance / (acrossVariance + downVariance);
}

}  // namespace

HWY_FLATTEN void WeighDirections(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  const Region region = tile.coverage.weights;
  ForSites(tile.sites, region, [&planes](auto at) HWY_ATTR {
    const auto across = Along<Axis::kAcross>(planes, at);
    const auto down = Along<Axis::kDown>(planes, at);
    Real weight = DownWeight(SpreadVariance(across), SpreadVariance(down));
    if constexpr (kIsSse42) {
      // The differences decide where they lean the same way, and further.
      const Real other = DownWeight(DifferenceVariance(across), DifferenceVariance(down));
      const Real half = Constant<Real>(0.5f);
      const auto agree = Constant<Real>(0) < (half - other) * (half - weight);
      weight = IfThenElse(And(agree, Decidedness(weight) < Decidedness(other)), other, weight);
    }
    at.Store(planes.downWeight, weight);
  });
  ClearFringe(tile, region, planes.downWeight);
}

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
