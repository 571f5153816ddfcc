/*
 * Adds up the samples of a row in 64 bits, bytes by whole vectors and the remainder one by one.
 */
#include "algo/enhance/tone/sum.h"

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {

template <class T>
uint64_t SumRow(const T* in, int count) {
  uint64_t sum = 0;
  int x = 0;
  if constexpr (sizeof(T) == 1) {
    const hn::ScalableTag<uint64_t> d;
    auto sums = hn::Zero(d);
    for (; x <= count - simd::kLanes<T>; x += simd::kLanes<T>) {
      // Each 64-bit lane gains the sum of eight bytes, at most 2040 a step.
      sums = hn::Add(sums, hn::SumsOf8(hn::LoadU(hn::ScalableTag<T>(), in + x)));
    }
    sum = hn::GetLane(hn::SumOfLanes(d, sums));
  }
  for (; x < count; ++x) sum += in[x];
  return sum;
}

template uint64_t SumRow(const uint8_t*, int);
template uint64_t SumRow(const uint16_t*, int);

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
