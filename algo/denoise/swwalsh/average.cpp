// The last step: from the sums of the blocks to the samples.

#include "algo/denoise/swwalsh/steps.h"
#include "algo/runtime/samples-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::swwalsh::HWY_NAMESPACE {

template <class T>
void Average(const Rule& rule, SumRow sums, const T* input, T* out, int width) {
  const int strength = rule.strength;
  const int max = (1 << rule.bits) - 1;
  simd::CoverWithVectors<int32_t>(0, width, [=](auto d, int x) HWY_ATTR {
    const hn::RebindToFloat<decltype(d)> df;
    const auto sample = simd::LoadSamples(d, input + x);
    const auto weight = hn::LoadU(d, sums.weights + x);
    // Exact: a sum is below 2^24, and a weight at most 256.
    const auto quotient = hn::ConvertTo(df, hn::LoadU(d, sums.estimates + x)) /
                          hn::ConvertTo(df, hn::Max(weight, hn::Set(d, 1)));
    const auto mean = hn::IfThenElse(weight == hn::Zero(d), sample, hn::ConvertTo(d, quotient));
    simd::StoreSamples(hn::Min(simd::Blend(sample, mean, strength), hn::Set(d, max)), out + x);
  });
}

template void Average(const Rule&, SumRow, const uint8_t*, uint8_t*, int);
template void Average(const Rule&, SumRow, const uint16_t*, uint16_t*, int);

}  // namespace zrq::denoise::swwalsh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
