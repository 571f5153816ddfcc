#include "algo/denoise/bf/float_rays.h"

#include <algorithm>
#include <cfloat>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::HWY_NAMESPACE {
namespace {

using Rows = Window<float, kFloatReach>;

// Anticlockwise from the right.
constexpr int kDirections[][2] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                  {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};
constexpr int kBoxSide = 2 * kFloatReach + 1;

// Rounding each product moves a weighted mean of samples within ±256 by less than 20 × 256 / 2^24.
constexpr float kDoubt = 1.0f / 2048;

// A row is filtered in stretches, whose five rows stay in the first-level cache.
constexpr int kStretch = 256;

// What is kept of a stretch from one pass to the next.
struct Stretch {
  float boxSums[kStretch];
  int32_t bins[kStretch];
  float levels[kStretch];
  float roughMeans[kStretch];
};

// The additions of one sum wait for each other, so several vectors go side by side.
template <int kVectors, class D>
HWY_INLINE void StoreBoxSums(D d, const Rows& window, ptrdiff_t x, float* to) {
  hn::Vec<D> sums[kVectors];
  for (auto& sum : sums) sum = hn::Zero(d);
  for (const float* row : window.rows) {
    for (int dx = -kFloatReach; dx <= kFloatReach; ++dx) {
      for (int i = 0; i < kVectors; ++i) sums[i] += hn::LoadU(d, row + x + dx + i * hn::Lanes(d));
    }
  }
  for (int i = 0; i < kVectors; ++i) hn::StoreU(sums[i], d, to + x + i * hn::Lanes(d));
}

void StoreBoxSums(Rows window, float* sums, int width) {
  constexpr int kVectors = 4;
  constexpr int kStep = kVectors * simd::kLanes<float>;
  int next = 0;
  for (; next <= width - kStep; next += kStep) {
    StoreBoxSums<kVectors>(hn::ScalableTag<float>(), window, next, sums);
  }
  simd::ForEachVector<float>(next, width,
                             [=](auto d, int x) HWY_ATTR { StoreBoxSums<1>(d, window, x, sums); });
}

// The bin is sum / 25 + offset + 0.5, truncated. Its borders are whole halves of the sum, so this
// is exact.
void LookUpLevels(const FloatLevels& levels, int width, Stretch* stretch) {
  constexpr float kHalvesPerBin = 2 * kBoxSide * kBoxSide;
  const float start = (levels.offset + 0.5f) * kHalvesPerBin;
  simd::CoverWithVectors<float>(0, width, [=](auto d, int x) HWY_ATTR {
    const hn::RebindToSigned<decltype(d)> di;
    const auto sum = hn::LoadU(d, stretch->boxSums + x);
    const auto bin =
        hn::ConvertTo(di, (hn::Floor(sum + sum) + hn::Set(d, start)) / hn::Set(d, kHalvesPerBin));
    hn::StoreU(hn::Clamp(bin, hn::Zero(di), hn::Set(di, kNoiseBins - 1)), di, stretch->bins + x);
  });
#pragma GCC unroll 8
  for (int x = 0; x < width; ++x) stretch->levels[x] = levels.level[stretch->bins[x]];
}

// sum + a × b, rounded to single precision with the product exact.
template <class V>
HWY_INLINE V AddExactProduct(V sum, V a, V b) {
  const hn::DFromV<V> d;
  if constexpr (simd::kLanesOf < decltype(d) >> simd::kLanes<double>) {
    const hn::Half<decltype(d)> half;
    return Combine(d, AddExactProduct(UpperHalf(half, sum), UpperHalf(half, a), UpperHalf(half, b)),
                   AddExactProduct(hn::LowerHalf(sum), hn::LowerHalf(a), hn::LowerHalf(b)));
  } else {
    const hn::Rebind<double, decltype(d)> dd;
    return hn::DemoteTo(d, hn::PromoteTo(dd, sum) + hn::PromoteTo(dd, a) * hn::PromoteTo(dd, b));
  }
}

enum class Products { kRounded, kExact };

// Its floor is the estimate.
template <Products kProducts, class D, class V = hn::Vec<D>>
HWY_INLINE V WeightedMean(D d, const Rows& window, ptrdiff_t x, V level) {
  const V centre = hn::LoadU(d, window.Row(0) + x);
  V sum = hn::Zero(d), weights = hn::Zero(d);
  V flattest = centre, leastSpread = hn::Set(d, FLT_MAX);
#pragma GCC unroll 8
  for (const auto& [dx, dy] : kDirections) {
    const V near = hn::LoadU(d, window.Row(dy) + x + dx);
    const V far = hn::LoadU(d, window.Row(2 * dy) + x + 2 * dx);
    const V mean = (centre + near + far) / hn::Set(d, 3);
    const V spread = hn::Abs(centre - mean) + hn::Abs(near - mean) + hn::Abs(far - mean);
    const V weight = hn::Max(level - spread, hn::Zero(d));
    weights += weight;
    sum = kProducts == Products::kExact ? AddExactProduct(sum, mean, weight) : sum + mean * weight;
    flattest = hn::IfThenElse(spread < leastSpread, mean, flattest);
    leastSpread = hn::Min(spread, leastSpread);
  }
  // The flattest ray's mean is beyond doubt, so it moves away from the whole numbers.
  const V least = hn::Set(d, FLT_EPSILON);
  return hn::IfThenElse(weights < least, hn::Floor(flattest) + hn::Set(d, 0.5f),
                        sum / hn::Max(weights, least));
}

// Exact products are slow, and can only matter to a mean next to a whole number.
HWY_FLATTEN void StoreEstimates(Rows window, int width, Stretch* stretch, float* estimate) {
  simd::CoverWithVectors<float>(0, width, [=](auto d, ptrdiff_t x) HWY_ATTR {
    const auto level = hn::LoadU(d, stretch->levels + x);
    hn::StoreU(WeightedMean<Products::kRounded>(d, window, x, level), d, stretch->roughMeans + x);
  });
  simd::CoverWithVectors<float>(0, width, [=](auto d, ptrdiff_t x) HWY_ATTR {
    const auto mean = hn::LoadU(d, stretch->roughMeans + x);
    auto floor = hn::Floor(mean - hn::Set(d, kDoubt));
    if (!hn::AllTrue(d, floor == hn::Floor(mean + hn::Set(d, kDoubt)))) {
      floor = hn::Floor(
          WeightedMean<Products::kExact>(d, window, x, hn::LoadU(d, stretch->levels + x)));
    }
    hn::StoreU(floor, d, estimate + x);
  });
}

}  // namespace

void FloatRaysRow(const FloatLevels& levels, Rows window, float* estimate, int width) {
  Stretch stretch;
  for (int first = 0; first < width; first += kStretch) {
    const int count = std::min(width - first, kStretch);
    Rows rows = window;
    for (const float*& row : rows.rows) row += first;
    StoreBoxSums(rows, stretch.boxSums, count);
    LookUpLevels(levels, count, &stretch);
    StoreEstimates(rows, count, &stretch, estimate + first);
  }
}

}  // namespace zrq::denoise::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
