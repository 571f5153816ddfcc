// In fine texture the estimates mislead. There a site's weight comes from the samples themselves:
// from how they differ from their green neighbours, over the fine sites of its colour around it.

#include <algorithm>
#include <cmath>
#include <span>

#include "algo/cfa/amaze/scalar_math.h"
#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {
namespace {

using Place = At<double, false>;
using Sums = decltype(WindowTerms::inSingle);

// In sites of one colour.
constexpr int kRadius = 3;
constexpr int kWindowSites = (2 * kRadius + 1) * (2 * kRadius + 1);
static_assert(4 * kRadius < kTermRows);

template <class Number, class Terms>
void FillTerms(const SitePlane& mosaic, Place at, Terms& terms) {
  const auto m = [&](int dx, int dy) HWY_ATTR { return static_cast<Number>(at(mosaic, dx, dy)); };
  terms = {m(0, 0), m(-1, 0) + m(1, 0), m(0, -1) + m(0, 1),
           Square(m(0, 0) - m(-1, 0)) + Square(m(0, 0) - m(1, 0)),
           Square(m(0, 0) - m(0, -1)) + Square(m(0, 0) - m(0, 1))};
}

WindowTerms* TermsOf(ZRQCFA_AMAZE_LAYOUT& planes, Place at, int dy) {
  return planes.terms[(at.y + dy) % kTermRows] + at.x() / 2;
}

// AVX2 deals whole groups of eight sites to eight sums of single precision. The other sites are
// added in double precision, and the sum is rounded after each.
Sums Sum(std::span<const WindowTerms* const> sites) {
  Sums sums{};
  size_t grouped = 0;
  if constexpr (kIsAvx2) {
    constexpr size_t kGroup = 8;
    const FloatTag d;
    grouped = sites.size() / kGroup * kGroup;
    Floats partial[kGroup], total = hn::Zero(d);
    for (Floats& sum : partial) sum = total;
    for (size_t first = 0; first < grouped; first += kGroup) {
      for (size_t i = 0; i < kGroup; ++i) {
        partial[i] = partial[i] + hn::LoadU(d, sites[first + i]->inSingle.data());
      }
    }
    for (const Floats& sum : partial) total = total + sum;
    hn::StoreU(total, d, sums.data());
  }
  for (const WindowTerms* site : sites.subspan(grouped)) {
    for (int i = 0; i < WindowTerms::kCount; ++i) {
      sums[i] = static_cast<float>(sums[i] + site->inDouble[i]);
    }
  }
  return sums;
}

// Of the differences between the sites and their two neighbours on one axis, times count².
double Variance(int count, float centres, float neighbours, float squares) {
  const double sum = double{centres} - ZrqHalfF32(neighbours);
  const double variance = 0.5 * count * squares - Square(kIsAvx2 ? Single(sum) : sum);
  return std::abs(static_cast<float>(variance)) + kEpsilonSquared;
}

double DownWeight(ZRQCFA_AMAZE_LAYOUT& planes, Place at) {
  const WindowTerms* sites[kWindowSites];
  int count = 0;
  for (int dy = -2 * kRadius; dy <= 2 * kRadius; dy += 2) {
    const WindowTerms* terms = TermsOf(planes, at, dy);
    const float* fine = planes.fine.entries + at.index + dy * kPitch;
    for (int i = -kRadius; i <= kRadius; ++i) {
      sites[count] = terms + i;
      count += static_cast<int>(fine[i]);
    }
  }
  using W = WindowTerms;
  const Sums sums = Sum({sites, sites + count});
  const float centres = sums[W::kCentre];
  const double across = Variance(count, centres, sums[W::kSumAcross], sums[W::kSquaresAcross]);
  const double down = Variance(count, centres, sums[W::kSumDown], sums[W::kSquaresDown]);
  return across / (across + down);
}

// Calls step(Place) for the fine sites in row y of the area, which most rows have few of.
template <class Step>
HWY_INLINE void ForFineSitesOfRow(const Tile& tile, Region area, int y, const Step& step) {
  if (y < area.top || y >= area.bottom) return;
  ForFineSites<Floats>(tile, {area.left, y, area.right, y + 1}, [&](auto vector) HWY_ATTR {
    for (int lane = 0; lane < simd::kLanes<float>; ++lane) {
      const Place at{vector.index + lane, y, vector.parity};
      if (at(tile.planes->fine) != 0) step(at);
    }
  });
}

}  // namespace

HWY_FLATTEN void WeighFineTexture(const Tile& tile, Region area) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  for (int y = area.top - 2 * kRadius; y < area.bottom; ++y) {
    ForFineSitesOfRow(tile, area, y + 2 * kRadius, [&planes](Place at) HWY_ATTR {
      WindowTerms& terms = *TermsOf(planes, at, 0);
      if (kIsAvx2) FillTerms<float>(planes.mosaic, at, terms.inSingle);
      FillTerms<double>(planes.mosaic, at, terms.inDouble);
    });
    ForFineSitesOfRow(tile, area, y, [&planes](Place at) HWY_ATTR {
      at.Store(planes.downWeight, DownWeight(planes, at));
    });
  }
}

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
