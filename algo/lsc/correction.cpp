// Multiplies every sample by its gain, rounds, and limits the result to the format's range.

#include "algo/lsc/instance.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::lsc::HWY_NAMESPACE {

template <class T>
void Correct(const Instance& instance, const T* source, const QEL_LSC_GAIN_MAP* gains,
             T* destination) {
  const int width = instance.across.pixels;
  // The key table allows 1 to 8 integer bits, so the shift is 8 to 15 and never 0, which the
  // rounding term 1 << (shift - 1) needs.
  const int shift = instance.settings.FractionBits();
  const uint32_t max = instance.format.Max();
  for (int y = 0; y < instance.down.pixels; ++y) {
    simd::ForEachVector<uint32_t>(0, width, [=](auto d, int x) HWY_ATTR {
      const hn::Rebind<T, decltype(d)> dSample;
      const hn::Rebind<uint16_t, decltype(d)> dGain;
      // 65535² and the half together still fit 32 bits without a sign.
      const auto product = hn::Mul(hn::PromoteTo(d, hn::LoadU(dSample, source + x)),
                                   hn::PromoteTo(d, hn::LoadU(dGain, gains + x)));
      // With 9 fraction bits, a sample of 101 and a gain of 768 (1.5) make 77568; adding 256 and
      // shifting gives 152, so 151.5 is rounded up.
      const auto rounded =
          hn::ShiftRightSame(hn::Add(product, hn::Set(d, 1u << (shift - 1))), shift);
      // The limit must come before the narrowing, which saturates only at the range of T and would
      // let a format with fewer bits exceed its maximum.
      const auto limited =
          hn::BitCast(hn::RebindToSigned<decltype(d)>(), hn::Min(rounded, hn::Set(d, max)));
      hn::StoreU(hn::DemoteTo(dSample, limited), dSample, destination + x);
    });
    source += width;
    gains += width;
    destination += width;
  }
}

template void Correct(const Instance&, const uint8_t*, const QEL_LSC_GAIN_MAP*, uint8_t*);
template void Correct(const Instance&, const uint16_t*, const QEL_LSC_GAIN_MAP*, uint16_t*);

}  // namespace zrq::lsc::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
