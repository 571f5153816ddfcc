/*
 * Turns packed three-channel pixels into luma by a fixed-point weighted sum, a vector at a time;
 * the channel order only swaps the outer weights.
 */
#include "algo/cfa/luma.h"

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {

void ZrqRgbToMonoU8(const uint8_t* pixels, uint8_t* luma, int width, bool blueFirst) {
  // The weights sum to 1 << kShift, so the result fits a byte.
  constexpr int kShift = 14;
  constexpr int kRed = 4899, kGreen = 9617, kBlue = 1868;
  const int firstWeight = blueFirst ? kBlue : kRed;
  const int thirdWeight = blueFirst ? kRed : kBlue;

  simd::CoverWithVectors<int32_t>(0, width, [=](auto d, ptrdiff_t x) HWY_ATTR {
    const hn::Rebind<uint8_t, decltype(d)> d8;
    hn::Vec<decltype(d8)> first, green, third;
    hn::LoadInterleaved3(d8, pixels + 3 * x, first, green, third);
    // The products need 32-bit lanes: 255 * 9617 is already 2452335.
    const auto term = [=](auto samples, int weight) HWY_ATTR {
      return hn::Mul(hn::PromoteTo(d, samples), hn::Set(d, weight));
    };
    // The added half rounds to nearest: a lone green of 255 gives (2452335 + 8192) >> 14 = 150,
    // where truncation gives 149.
    const auto sum = hn::Add(hn::Add(term(first, firstWeight), term(green, kGreen)),
                             hn::Add(term(third, thirdWeight), hn::Set(d, 1 << (kShift - 1))));
    hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<kShift>(sum)), d8, luma + x);
  });
}

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
