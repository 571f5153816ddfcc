/*
 * Finishes the unsharp mask on one row, a vector at a time. UnsharpRow finds the difference
 * between source and smoothed sample, Change scales it by the amount for its sign, and the sum is
 * limited to the depth's range and stored over the smoothed value. With an amount of 150, a sample
 * of 100 smoothed to 90 becomes 115.
 */
#include "algo/enhance/sharpen/unsharp.h"

#include <type_traits>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {
namespace {

template <Gain kGain, class V>
HWY_INLINE V Change(V difference, const UnsharpRule& rule) {
  const hn::DFromV<V> d;
  // A difference of 0 takes the negative amount, which does no harm as the product is 0.
  const auto bySign = [&](int positive, int negative) HWY_ATTR {
    return hn::IfThenElse(hn::Gt(difference, hn::Zero(d)), hn::Set(d, positive),
                          hn::Set(d, negative));
  };
  const V amount = bySign(rule.posAmount, rule.negAmount);
  if constexpr (kGain == Gain::kFloored) {
    // The shift rounds downward: at 50 percent a difference of 10 gives 5, but -10 gives -6. Even
    // a difference of 65535 fits 32 bits up to an amount of 799.
    return hn::ShiftRight<12>(hn::Mul(hn::Mul(difference, amount), hn::Set(d, 41)));
  } else if constexpr (sizeof(hn::TFromV<V>) == 4) {
    // Exact below 2^24, and above it the result saturates anyway.
    const hn::Rebind<float, decltype(d)> df;
    const auto product = hn::ConvertTo(df, hn::Mul(difference, amount));
    return hn::ConvertTo(d, hn::Div(product, hn::Set(df, 100)));
  } else {
    // The hundreds apart from the rest, which is rounded up to 32768ths: exact up to 327.
    const auto rest = [](int percent) HWY_ATTR { return (percent % 100 * 32768 + 99) / 100; };
    const V size = hn::Abs(difference);
    const V change = hn::Add(
        hn::Mul(size, bySign(rule.posAmount / 100, rule.negAmount / 100)),
        hn::MulHigh(hn::Add(size, size), bySign(rest(rule.posAmount), rest(rule.negAmount))));
    // Working on the size and restoring the sign here makes the result truncate toward zero.
    return hn::IfThenElse(hn::Gt(difference, hn::Zero(d)), change, hn::Neg(change));
  }
}

}  // namespace

template <class T, Gain kGain>
void UnsharpRow(const T* source, T* smoothed, int count, UnsharpRule rule) {
  using Lane = std::conditional_t<sizeof(T) == 1 && kGain == Gain::kTruncated, int16_t, int32_t>;
  simd::ForEachVector<Lane>(0, count, [=](auto d, int x) HWY_ATTR {
    const hn::Rebind<T, decltype(d)> dt;
    const auto sample = hn::PromoteTo(d, hn::LoadU(dt, source + x));
    const auto difference = hn::Sub(sample, hn::PromoteTo(d, hn::LoadU(dt, smoothed + x)));
    const auto moved = hn::Add(sample, Change<kGain>(difference, rule));
    // A difference equal to the threshold does not count, and the source sample is then stored,
    // not the smoothed one.
    const auto stands = hn::Gt(hn::Abs(difference), hn::Set(d, rule.threshold));
    // Narrowing turns what is negative into 0.
    const auto result = hn::IfThenElse(stands, hn::Min(moved, hn::Set(d, rule.max)), sample);
    hn::StoreU(hn::DemoteTo(dt, result), dt, smoothed + x);
  });
}

template void UnsharpRow(const uint8_t*, uint8_t*, int, UnsharpRule);
template void UnsharpRow(const uint16_t*, uint16_t*, int, UnsharpRule);
template void UnsharpRow<uint8_t, Gain::kFloored>(const uint8_t*, uint8_t*, int, UnsharpRule);
template void UnsharpRow<uint16_t, Gain::kFloored>(const uint16_t*, uint16_t*, int, UnsharpRule);

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
