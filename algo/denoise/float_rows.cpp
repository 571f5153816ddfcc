/*
 * Converts rows of samples to floats and back, and mixes a filtered row with its input, a vector
 * at a time. A filter calls SamplesToFloats first, may blend its estimate with that same float
 * row, and ends with FloatsToSamples, which brings the values back into range.
 */
#include "algo/denoise/float_rows.h"

#include <cstdint>

#include "algo/runtime/samples-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::HWY_NAMESPACE {

template <class T>
void SamplesToFloats(const T* samples, float* row, int width) {
  simd::CoverWithVectors<float>(0, width, [=](auto d, int x) HWY_ATTR {
    const hn::RebindToSigned<decltype(d)> di;
    hn::StoreU(hn::ConvertTo(d, simd::LoadSamples(di, samples + x)), d, row + x);
  });
}

template <class T>
void FloatsToSamples(const float* row, T* samples, int width, int max) {
  simd::CoverWithVectors<float>(0, width, [=](auto d, int x) HWY_ATTR {
    // Clamping comes before the conversion, so the integer always fits the sample type if `max`
    // does. With a `max` of 255, 300 becomes 255, -3 becomes 0 and 254.9 becomes 254.
    const auto value =
        hn::Clamp(hn::LoadU(d, row + x), hn::Zero(d), hn::Set(d, static_cast<float>(max)));
    simd::StoreSamples(hn::ConvertTo(hn::RebindToSigned<decltype(d)>(), value), samples + x);
  });
}

void BlendWithInput(const float* input, float* estimate, int width, double share) {
  if (share == 1) return;
  // The vectors are counted in doubles, so each step loads only as many floats as there are double
  // lanes. A share of 0.75 turns an estimate of 80 and an input of 100 into 60 + 25 = 85.
  simd::ForEachVector<double>(0, width, [=](auto d, int x) HWY_ATTR {
    const hn::Rebind<float, decltype(d)> df;
    const auto filtered = hn::PromoteTo(d, hn::LoadU(df, estimate + x)) * hn::Set(d, share);
    const auto kept = hn::PromoteTo(d, hn::LoadU(df, input + x)) * hn::Set(d, 1 - share);
    hn::StoreU(hn::DemoteTo(df, filtered + kept), df, estimate + x);
  });
}

template void SamplesToFloats(const uint8_t*, float*, int);
template void SamplesToFloats(const uint16_t*, float*, int);
template void FloatsToSamples(const float*, uint8_t*, int, int);
template void FloatsToSamples(const float*, uint16_t*, int, int);

}  // namespace zrq::denoise::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
