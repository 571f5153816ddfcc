// Green at the red and blue sites: the sample plus a blend of the two axes' colour differences. In
// fine texture they are blended once more, in favour of the axis along which that green bends less.

#include "algo/cfa/amaze/scalar_math.h"
#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {
namespace {

// Here SSE4.2 computes as the plain tier does.
using Real = std::conditional_t<kIsAvx2, Floats, double>;

// A Gaussian for the red and blue sites, by rings of growing distance.
constexpr float kRings[] = {0.169917f, 0.108947f, 0.069855f, 0.0287182f};

constexpr int kBlockColumns = 32;

// A weight gives way to the mean of its diagonal neighbours if that is more decided. This happens
// in place, so the order of the sites is part of the result.
void SharpenWeights(const Tile& tile, Region region) {
  HalfPlane& weights = tile.planes->downWeight;
  ForSites<Real>(tile.sites, region, [&weights](auto at) HWY_ATTR {
    const Real own = at(weights);
    const Real mean = Single(SumOfCorners<kIsAvx2>(at, weights, 1)) * Constant<Real>(0.25f);
    at.Store(weights, IfThenElse(Decidedness(own) < Decidedness(mean), mean, own));
  });
}

[[maybe_unused]] HWY_INLINE double BlendAxes(double across, double down, double downWeight) {
  return ZrqLerpF32(static_cast<float>(downWeight), static_cast<float>(down),
                    static_cast<float>(across));
}

[[maybe_unused]] HWY_INLINE Floats BlendAxes(Floats across, Floats down, Floats downWeight) {
  return Mix(across, down, downWeight);
}

template <class AnyLine>
HWY_INLINE Real Curvature(AnyLine line) {
  const Real mean = Single(line.Sample(-1) + line.Sample(1)) * Constant<Real>(0.5f);
  const Real curvature = Square(Single(line.at(line.all.green) - mean));
  const Real zero = Constant<Real>(0);
  return IfThenElse(zero < line.at(line.all.fine), curvature, zero);
}

template <class Place>
HWY_INLINE Real Blur(Place at, const HalfPlane& plane) {
  const Real epsilon = Constant<Real>(kEpsilonSquared);
  const Real centre = Constant<Real>(kRings[0]) * at(plane);
  const Real diagonals = Constant<Real>(kRings[1]) * SumOfCorners<kIsAvx2>(at, plane, 1);
  const Real cross = Constant<Real>(kRings[2]) * (kIsAvx2 ? (at(plane, 0, -2) + at(plane, 0, 2)) +
                                                                (at(plane, -2, 0) + at(plane, 2, 0))
                                                          : SumOfCross(at, plane, 2));
  const Real corners = Constant<Real>(kRings[3]) * SumOfCorners<kIsAvx2>(at, plane, 2);
  return Single(kIsAvx2 ? centre + epsilon + corners + cross + diagonals
                        : centre + diagonals + cross + corners + epsilon);
}

}  // namespace

HWY_FLATTEN void InterpolateGreen(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  const Region region = tile.coverage.refinement;
  if constexpr (kIsAvx2) {
    for (int y = region.top; y < region.bottom; y += 2) {
      for (int x = region.left; x < region.right; x += kBlockColumns) {
        SharpenWeights(tile, {x, y, x + kBlockColumns, y + 2});
      }
    }
  } else {
    SharpenWeights(tile, region);
  }
  ForSites<Real>(tile.sites, region, [&planes](auto at) HWY_ATTR {
    const Real difference =
        BlendAxes(at(planes.across.difference), at(planes.down.difference), at(planes.downWeight));
    at.Store(planes.green, at(planes.mosaic) + difference);
  });
}

HWY_FLATTEN void RefineFineTexture(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  const Region region = tile.coverage.refinement;
  ForSites<Real>(tile.sites, region, [&planes](auto at) HWY_ATTR {
    const bool anyFine = AnyNonZero(at(planes.fine));
    const Real zero = Constant<Real>(0);
    at.Store(planes.across.curvature, anyFine ? Curvature(Along<Axis::kAcross>(planes, at)) : zero);
    at.Store(planes.down.curvature, anyFine ? Curvature(Along<Axis::kDown>(planes, at)) : zero);
  });
  ClearFringe(tile, region, planes.across.curvature);
  ClearFringe(tile, region, planes.down.curvature);

  ForFineSites<Real>(tile, tile.coverage.kept, [&planes](auto at) HWY_ATTR {
    const Real across = Blur(at, planes.across.curvature), down = Blur(at, planes.down.curvature);
    const Real difference =
        (down * at(planes.across.difference) + across * at(planes.down.difference)) /
        (down + across);
    const Real green = at(planes.mosaic) + Single(difference);
    const auto fine = Constant<Real>(0) < at(planes.fine);
    at.Store(planes.green, IfThenElse(fine, green, at(planes.green)));
  });
}

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
