/*
 * Holds the vector loops behind BoxRows: SlideColumnSums updates the column sums in place for the
 * next row, and ZrqBoxRowSum turns them into means. Between the two calls the caller must mirror
 * the margins, because the means read windowWidth - 1 sums beyond the last column. The sum's type
 * selects the arithmetic, 16-bit lanes for bytes and 32-bit lanes for deep samples.
 */
#include "algo/runtime/box_sums.h"

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {
namespace {

// 41/1024 stands for 1/25.
constexpr int kMeanFactor = 41;
// The factor is slightly high, so truncation keeps flat areas exact: 25 samples of 100 sum to
// 2500, and 2500 × 41 >> 10 is 100.
constexpr int kMeanShift = 10;

// Sums of bytes saturate as signed 16-bit numbers, which is far above a mean of 255.
template <class D>
HWY_INLINE auto Means(D d, const uint16_t* sums, int count, int /*bits*/) {
  const hn::RebindToSigned<D> di;
  auto sum = hn::BitCast(di, hn::LoadU(d, sums));
  for (int i = 1; i < count; ++i) {
    sum = hn::SaturatedAdd(sum, hn::BitCast(di, hn::LoadU(d, sums + i)));
  }
  // MulHigh already shifts by 16, so the factor is scaled by 64 to 2624, and the product needs no
  // 32-bit lanes.
  return hn::MulHigh(hn::BitCast(d, sum), hn::Set(d, kMeanFactor << (16 - kMeanShift)));
}

template <class D>
HWY_INLINE auto Means(D d, const uint32_t* sums, int count, int bits) {
  auto sum = hn::LoadU(d, sums);
  for (int i = 1; i < count; ++i) sum = hn::Add(sum, hn::LoadU(d, sums + i));
  const auto mean =
      hn::ShiftRightSame(hn::Mul(sum, hn::Set(d, kMeanFactor)), kMeanShift + bits - 8);
  // The high factor can pass the top bin: a flat 12-bit 4095 sums to 102375, and × 41 >> 14 gives
  // 256.
  return hn::Min(mean, hn::Set(d, UINT8_MAX));
}

template <class T, class Count>
HWY_INLINE void StoreMeans(const ColumnSum<T>* sums, Count count, int width, int bits, T* means) {
  simd::CoverWithVectors<ColumnSum<T>>(0, width, [=](auto d, int x) HWY_ATTR {
    const hn::Rebind<T, decltype(d)> narrow;
    const auto mean =
        hn::BitCast(hn::RebindToSigned<decltype(d)>(), Means(d, sums + x, count, bits));
    hn::StoreU(hn::DemoteTo(narrow, mean), narrow, means + x);
  });
}

}  // namespace

template <class T>
void SlideColumnSums(const T* entering, const T* leaving, ColumnSum<T>* sums, int width) {
  simd::ForEachVector<ColumnSum<T>>(0, width, [=](auto d, int x) HWY_ATTR {
    const hn::Rebind<T, decltype(d)> narrow;
    // A negative change wraps, and adding it wraps back: in 16 bits, 10 - 200 is 65346, and 500 +
    // 65346 is 310.
    const auto change = hn::Sub(hn::PromoteTo(d, hn::LoadU(narrow, entering + x)),
                                hn::PromoteTo(d, hn::LoadU(narrow, leaving + x)));
    hn::StoreU(hn::Add(hn::LoadU(d, sums + x), change), d, sums + x);
  });
}

template <class T>
void ZrqBoxRowSum(const ColumnSum<T>* sums, const BoxInput<T>& input, T* means) {
  // The usual window is worth a loop of its own.
  if (constexpr std::integral_constant<int, 5> kUsual; input.windowWidth == kUsual) {
    // The constant's type carries the 5 into the inlined Means, so its loop has a fixed count.
    StoreMeans(sums, kUsual, input.width, input.bits, means);
  } else {
    StoreMeans(sums, input.windowWidth, input.width, input.bits, means);
  }
}

template void SlideColumnSums(const uint8_t*, const uint8_t*, uint16_t*, int);
template void SlideColumnSums(const uint16_t*, const uint16_t*, uint32_t*, int);
template void ZrqBoxRowSum(const uint16_t*, const BoxInput<uint8_t>&, uint8_t*);
template void ZrqBoxRowSum(const uint32_t*, const BoxInput<uint16_t>&, uint16_t*);

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
