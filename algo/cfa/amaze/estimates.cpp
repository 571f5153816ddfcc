// The second step. Along each axis, either side gives an estimate of the colour that a site's
// neighbours have. Their blend, kept from overshooting, becomes the axis' colour difference.

#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {
namespace {

using Real = TierReal;

constexpr float kRatioLow = 0.25f;
constexpr float kRatioHigh = 0.75f;
constexpr float kRatioReach = 0.75f;  // SSE4.2 takes the ratios within this of 1 instead.
constexpr float kOvershootFactor = 3;

struct Estimates {
  HWY_INLINE Real Spread() const { return Square(after - before); }

  HWY_INLINE Real Blend(Real afterWeight) const {
    return Single(kIsSse42 ? (after - before) * afterWeight + before
                           : Mix(before, after, afterWeight));
  }

  Real before, after;
};

// The neighbour, corrected by the slope of the site's own colour.
template <class AnyLine>
HWY_INLINE Estimates BySlope(AnyLine line) {
  const auto from = [=](int side) HWY_ATTR {
    const Real slope = (line.Sample() - line.Sample(2 * side)) * Constant<Real>(0.5f);
    return Single(line.Sample(side) + slope);
  };
  return {from(-1), from(1)};
}

// The site's sample times the ratio of the two colours at the neighbour, where that is plausible.
template <class AnyLine>
HWY_INLINE Estimates ByRatio(AnyLine line, Estimates otherwise) {
  const auto from = [=](int side, Real fallback) HWY_ATTR {
    const Real epsilon = Constant<Real>(kEpsilon);
    const Real own = line(line.own().gradient), far = line(line.own().gradient, 2 * side);
    const Real ratio =
        Single(line.Sample(side) * (far + own) /
               (far * (epsilon + line.Sample()) + own * (epsilon + line.Sample(2 * side))));
    const auto plausible =
        kIsSse42 ? Abs(Constant<Real>(1) - ratio) < Constant<Real>(kRatioReach)
                 : And(Constant<Real>(kRatioLow) < ratio, ratio < Constant<Real>(kRatioHigh));
    return IfThenElse(plausible, Single(ratio * line.Sample()), fallback);
  };
  return {from(-1, otherwise.before), from(1, otherwise.after)};
}

// The side of the smaller gradient weighs more. The next step needs the weight again.
template <class AnyLine>
HWY_INLINE Real WeighSides(AnyLine line) {
  const Real before = line(line.own().gradient, -1);
  const Real weight = Single(before / (before + line(line.own().gradient, 1)));
  if (!line.at.kGreen) line.at.Store(line.own().afterWeight, weight);
  return weight;
}

// The further an estimate lies below the sample, the more it is drawn between the two neighbours.
// One above full scale is put there altogether. `excess` is the estimate minus the sample.
template <class AnyLine>
HWY_INLINE Real LimitOvershoot(AnyLine line, Real estimate, Real excess) {
  const Real zero = Constant<Real>(0), one = Constant<Real>(1), epsilon = Constant<Real>(kEpsilon);
  const Real sample = line.Sample(), a = line.Sample(-1), b = line.Sample(1);
  const Real bounded = Single(Max(Min(estimate, Max(a, b)), Min(a, b)) - sample);

  const Real sum = estimate + sample;
  const Real scaled = Constant<Real>(kOvershootFactor) * excess;
  const Real trust = Single(one + scaled / (kIsAvx2 ? sum + epsilon : estimate + epsilon + sample));
  const Real drawn = kIsSse42 ? trust * (excess - bounded) + bounded : Mix(bounded, excess, trust);
  const Real negative = IfThenElse(sum + scaled < zero, bounded, drawn);
  return IfThenElse(one < estimate, bounded, IfThenElse(excess < zero, negative, excess));
}

#if HWY_TARGET != HWY_SSE4

// Green sites only get their spread.
template <Axis kAxis>
HWY_FLATTEN void EstimateAlong(const Tile& tile, Region region) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  ForAllSites(tile.sites, region, [&planes](auto at) HWY_ATTR {
    const auto line = Along<kAxis>(planes, at);
    Estimates estimates = BySlope(line);
    if (!at.kGreen) {
      estimates = ByRatio(line, estimates);
      const Real green = estimates.Blend(WeighSides(line));
      at.Store(line.own().difference, LimitOvershoot(line, green, Single(green - line.Sample())));
    }
    at.Store(line.own().spread, estimates.Spread());
  });
  AxisPlanes& own = kAxis == Axis::kDown ? planes.down : planes.across;
  ClearFringe(tile, region, own.difference.color);
  ClearFringe(tile, region, own.spread);
  ClearFringe(tile, region, own.afterWeight);
}

// Returns the region in which both axes have their differences.
Region EstimateBothAxes(const Tile& tile) {
  EstimateAlong<Axis::kDown>(tile, tile.coverage.down);
  EstimateAlong<Axis::kAcross>(tile, tile.coverage.across);
  return tile.coverage.across;
}

#else

constexpr float kNearClipping = 0.8f;

// SSE4.2 also has differences at green sites. There the estimate is that of the other colour, so
// this turns an estimate's excess over the sample into a colour difference, and back.
template <class Place>
HWY_INLINE Real Signed(Place /*at*/, Real v) {
  return Place::kGreen ? hn::Neg(v) : v;
}

// Near clipping on either axis, neither takes the ratios.
template <class Place>
HWY_INLINE void EstimateUnlimited(ZRQCFA_AMAZE_LAYOUT& planes, Place at) {
  const auto across = Along<Axis::kAcross>(planes, at);
  const auto down = Along<Axis::kDown>(planes, at);
  const Real acrossWeight = WeighSides(across), downWeight = WeighSides(down);
  const Estimates acrossBySlope = BySlope(across), downBySlope = BySlope(down);
  const Real brightest =
      Max(at(planes.mosaic), Max(acrossBySlope.Blend(acrossWeight), downBySlope.Blend(downWeight)));
  const auto nearClipping = Constant<Real>(kNearClipping) < brightest;

  const auto finish = [=](auto line, Estimates bySlope, Real weight) HWY_ATTR {
    const Estimates byRatio = ByRatio(line, bySlope);
    const Estimates chosen{IfThenElse(nearClipping, bySlope.before, byRatio.before),
                           IfThenElse(nearClipping, bySlope.after, byRatio.after)};
    at.Store(line.own().plainDifference, Signed(at, bySlope.Blend(weight) - line.Sample()));
    at.Store(line.own().difference, Signed(at, chosen.Blend(weight) - line.Sample()));
    at.Store(line.own().spread, Min(bySlope.Spread(), chosen.Spread()));
  };
  finish(across, acrossBySlope, acrossWeight);
  finish(down, downBySlope, downWeight);
}

// The limited value of whichever of the two differences varies less. That of the site before is
// taken from `earlier`.
template <class AnyLine>
HWY_INLINE Real SmootherDifference(AnyLine line, const SitePlane& earlier) {
  const auto variation = [=](const SitePlane& plane, const SitePlane& planeBefore) HWY_ATTR {
    const Real before = line(planeBefore, -2), own = line(plane), after = line(plane, 2);
    return Square(before - after) + Square(own - after) + Square(before - own);
  };
  const SitePlane& plain = line.own().plainDifference;
  const SitePlane& full = line.own().difference;
  const auto plainWins = variation(plain, plain) < variation(full, earlier);
  const Real excess = Signed(line.at, IfThenElse(plainWins, line(plain), line(full)));
  return Signed(line.at, LimitOvershoot(line, excess + line.Sample(), excess));
}

// Differences are replaced in place, four columns at a time. The last two of those columns thus see
// old values only, and the first two see the new ones of the last two before them.
HWY_FLATTEN void LimitInPlace(const Tile& tile, Region region) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  SitePlane& fromOldValues = planes.spare;
  ForAllSites(tile.sites, region, [&](auto at) HWY_ATTR {
    at.Store(fromOldValues,
             SmootherDifference(Along<Axis::kAcross>(planes, at), planes.across.difference));
    at.Store(planes.down.difference,
             SmootherDifference(Along<Axis::kDown>(planes, at), planes.down.difference));
  });
  ClearFringe(tile, region, fromOldValues);
  ForAllSites(tile.sites, region, [&](auto at) HWY_ATTR {
    const Real fromNewValues = SmootherDifference(Along<Axis::kAcross>(planes, at), fromOldValues);
    at.Store(planes.across.difference, hn::OddEven(at(fromOldValues), fromNewValues));
  });
  ClearFringe(tile, region, planes.across.difference);
  ClearFringe(tile, region, planes.down.difference);
}

HWY_FLATTEN Region EstimateBothAxes(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  const Region region = tile.coverage.across;
  ForAllSites(tile.sites, region, [&](auto at) HWY_ATTR { EstimateUnlimited(planes, at); });
  for (AxisPlanes* axis : {&planes.across, &planes.down}) {
    for (SitePlane* plane : {&axis->difference, &axis->plainDifference, &axis->spread}) {
      ClearFringe(tile, region, *plane);
    }
    ClearFringe(tile, region, axis->afterWeight);
  }
  LimitInPlace(tile, tile.coverage.limits);
  return tile.coverage.limits;
}

#endif

}  // namespace

void EstimateDifferences(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  const Region region = EstimateBothAxes(tile);
  ForSites(tile.sites, region, [&planes](auto at) HWY_ATTR {
    const Real gap = Square(at(planes.down.difference) - at(planes.across.difference));
    // AVX2 subtracts the texture test's threshold before it sums.
    at.Store(planes.gap, kIsAvx2 ? gap - at(planes.gradientSquares) : gap);
  });
  ClearFringe(tile, region, planes.gap);
}

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
