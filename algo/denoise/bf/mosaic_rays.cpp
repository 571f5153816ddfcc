/*
 * Supplies the mosaic's ray rule to the shared row filter: Along gives the mean and spread of one
 * ray for a vector of pixels, and FilterRow applies it for 8-bit and 16-bit samples.
 */
#include "algo/denoise/bf/mosaic_rays.h"

#include "algo/runtime/ray_filter-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::HWY_NAMESPACE {
namespace {

using zrq::HWY_NAMESPACE::Ray;

struct MosaicRays {
  static constexpr int kReach = kMosaicReach;
  static constexpr bool kMeanWithinSpread = false;

  template <class At, class Mask>
  static HWY_INLINE auto Along(const At& at, int dx, int dy, Mask green) {
    using V = decltype(at(0, 0));
    const hn::DFromV<V> d;
    const auto g = [&](int t) HWY_ATTR { return at(t * dx, t * dy); };
    V others = g(-2) + g(4);
    // One diagonal step flips the parity of both row and column, so from green the odd steps are
    // green too, and the nearer samples 1 and 3 can replace -2 and 4.
    if (dx != 0 && dy != 0) others = hn::IfThenElse(green, g(1) + g(3), others);
    // The sum may reach the sign bit.
    const auto sum = hn::BitCast(hn::RebindToUnsigned<decltype(d)>(), g(0) + g(2) + others);
    // The shift must be unsigned: in 16-bit lanes four samples of 10000 sum to 40000, which a
    // signed shift would take for -25536.
    return Ray<V>{hn::BitCast(d, hn::ShiftRight<2>(sum)),
                  hn::Abs(g(0) - g(2)) + hn::Abs(g(1) - g(3))};
  }
};

}  // namespace

template <class T>
void ZrqDenoiseBfKernel(const RayFilter& filter, const Window<T, kMosaicReach>& window, T* out,
                        int width, int greenColumn) {
  zrq::HWY_NAMESPACE::rays::FilterRow<MosaicRays>(filter, window, out, width, greenColumn);
}

// The template's body is visible only in this file, so each sample type that callers use needs an
// instantiation here.
template decltype(ZrqDenoiseBfKernel<uint8_t>) ZrqDenoiseBfKernel<uint8_t>;
template decltype(ZrqDenoiseBfKernel<uint16_t>) ZrqDenoiseBfKernel<uint16_t>;

}  // namespace zrq::denoise::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
