/*
 * Multiplies the first three samples of each pixel in a row by a 3 × 3 float matrix, in place, one
 * vector of pixels at a time. It covers the leading whole blocks and returns where they end; the
 * caller finishes the row with scalar code. The plain tier returns 0, which leaves the whole row
 * to the caller.
 */
#include "algo/cfa/color_matrix.h"

#include "algo/cfa/data_type.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {

template <class Pixel>
int ZrqCfaColorMatrixBlocks(typename Pixel::Sample* row, int width, const float (&M)[9], int max) {
  using T = typename Pixel::Sample;
  if (simd::kTier == Tier::kPlain) return 0;
  // Counted in pixels: on AVX2 32 for bytes and 16 for words, so a row of 100 Rgb8 pixels gives an
  // end of 96. The scalar code sums in double precision, so another block size could change pixels
  // near the end.
  constexpr int kBlock = (simd::kTier == Tier::kAvx2 ? 32 : 16) / sizeof(T);
  const int end = width - width % kBlock;

  const hn::ScalableTag<float> df;
  const hn::Rebind<int32_t, decltype(df)> di;
  const hn::Rebind<T, decltype(df)> d;
  const auto limit = hn::Set(df, static_cast<float>(max));
  for (ptrdiff_t x = 0; x < end; x += simd::kLanes<float>) {
    T* pixels = row + x * Pixel::kSamples;
    hn::Vec<decltype(d)> s0, s1, s2, fourth;
    if constexpr (Pixel::kSamples == 3) {
      hn::LoadInterleaved3(d, pixels, s0, s1, s2);
    } else {
      hn::LoadInterleaved4(d, pixels, s0, s1, s2, fourth);
    }
    const auto term = [&](int k, auto samples) HWY_ATTR {
      return hn::Mul(hn::Set(df, M[k]), hn::ConvertTo(df, hn::PromoteTo(di, samples)));
    };
    const auto slot = [&](int i) HWY_ATTR {
      const auto sum = hn::Add(hn::Add(term(3 * i, s0), term(3 * i + 1, s1)), term(3 * i + 2, s2));
      // A sum that is not a number fails the comparison and becomes the limit, as in
      // TruncateToSample.
      const auto limited = hn::Max(hn::IfThenElse(hn::Lt(sum, limit), sum, limit), hn::Zero(df));
      return hn::DemoteTo(d, hn::ConvertTo(di, limited));
    };
    if constexpr (Pixel::kSamples == 3) {
      hn::StoreInterleaved3(slot(0), slot(1), slot(2), d, pixels);
    } else {
      // The fourth sample goes back as it was read.
      hn::StoreInterleaved4(slot(0), slot(1), slot(2), fourth, d, pixels);
    }
  }
  return end;
}

template int ZrqCfaColorMatrixBlocks<Rgb8>(uint8_t*, int, const float (&)[9], int);
template int ZrqCfaColorMatrixBlocks<Rgba8>(uint8_t*, int, const float (&)[9], int);
template int ZrqCfaColorMatrixBlocks<Rgb16>(uint16_t*, int, const float (&)[9], int);
template int ZrqCfaColorMatrixBlocks<Rgba16>(uint16_t*, int, const float (&)[9], int);

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
