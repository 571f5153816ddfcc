/*
 * Supplies the dispatch's per-row ray filter for samples of 8 and 16 bits: each ray gives a mean
 * and a spread, which the shared row code turns into weights.
 */
#include "algo/runtime/ray_filter.h"

#include "algo/runtime/ray_filter-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {
namespace {

// Rounded down from 65536 / 3, so three samples of 100 give 300 × 21845 >> 16 = 99.
constexpr int kThird = 21845;  // Of 2^16.

struct ThreeSampleRays {
  static constexpr int kReach = 2;
  // Holds because the spread includes |mean - centre|. The 32-bit bound of IntSums rests on it.
  static constexpr bool kMeanWithinSpread = true;

  template <class At, class Mask>
  static HWY_INLINE auto Along(const At& at, int dx, int dy, Mask /*even*/) {
    using V = decltype(at(0, 0));
    const V centre = at(0, 0), near = at(dx, dy), far = at(2 * dx, 2 * dy);
    const V mean = rays::Fraction<kThird>(centre + near + far);
    return Ray<V>{mean, hn::Abs(mean - centre) + hn::Abs(mean - near) + hn::Abs(mean - far)};
  }
};

}  // namespace

template <class T>
void RayFilterRow(const RayFilter& filter, const RayRows<T>& rows, T* out, int width) {
  rays::FilterRow<ThreeSampleRays>(filter, {rows}, out, width);
}

template void RayFilterRow(const RayFilter&, const RayRows<uint8_t>&, uint8_t*, int);
template void RayFilterRow(const RayFilter&, const RayRows<uint16_t>&, uint16_t*, int);

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
