// DropSaturation on running sums of the columns. Few pixels are masked, so the rest of a window's
// sum and the divisions are done only around them.

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <type_traits>

#include "algo/color/fringe/steps.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {
namespace {

// Mirrored windows divide their sums, and scale the means in double precision. Cut windows multiply
// by a reciprocal and stay in single precision.
template <Windows kWindows>
using Real = std::conditional_t<kWindows == Windows::kMirrored, double, float>;

template <class D, class V>
HWY_INLINE hn::Vec<D> ToReal(D d, V floats) {
  if constexpr (std::is_same_v<hn::TFromD<D>, float>) {
    return floats;
  } else {
    return hn::PromoteTo(d, floats);
  }
}

// Treats one vector of pixels from column x on, given the means of the three channels. The ratio is
// rounded to single precision. A pixel without green stays as it is.
template <class R, class D, class Mean>
HWY_INLINE void ScaleMeans(const SaturationRow& row, D df, int x, const Mean& mean) {
  const hn::Rebind<R, D> d;
  const hn::Rebind<int32_t, D> di;
  const hn::Rebind<uint8_t, D> d8;
  const auto green = hn::LoadU(d8, row.green + x);
  const auto isKept = hn::Min(green, hn::LoadU(d8, row.mask + x)) == hn::Zero(d8);
  auto ratio = ToReal(d, hn::ConvertTo(df, hn::PromoteTo(di, green))) /
               (ToReal(d, mean(1)) + hn::Set(d, FLT_EPSILON));
  if constexpr (std::is_same_v<R, double>) ratio = ToReal(d, hn::DemoteTo(df, ratio));

  for (int i = 0; i < 2; ++i) {
    const auto scaled = hn::Min(ToReal(d, mean(2 * i)) * ratio, hn::Set(d, 255));
    hn::Vec<decltype(di)> whole;
    if constexpr (std::is_same_v<R, double>) {
      whole = hn::DemoteTo(di, scaled);
    } else {
      whole = hn::ConvertTo(di, scaled);
    }
    uint8_t* samples = row.outer[i] + x;
    const auto treated = hn::DemoteTo(d8, whole);
    hn::StoreU(hn::IfThenElse(isKept, hn::LoadU(d8, samples), treated), d8, samples);
  }
}

template <Windows kWindows>
HWY_INLINE void TreatVector(const SaturationRow& row, int x) {
  const hn::Rebind<float, hn::ScalableTag<Real<kWindows>>> df;
  const hn::Rebind<int32_t, decltype(df)> di;
  const hn::Rebind<uint16_t, decltype(df)> d16;
  hn::Vec<decltype(di)> sums[3] = {hn::Zero(di), hn::Zero(di), hn::Zero(di)};
  for (int column = x; column < x + row.kernelSize; ++column) {
    for (int c = 0; c < 3; ++c) sums[c] += hn::PromoteTo(di, hn::LoadU(d16, row.sums[c] + column));
  }
  const auto count = static_cast<float>(row.kernelSize * row.windowRows);
  ScaleMeans<Real<kWindows>>(row, df, x, [&](int c) HWY_ATTR {
    const auto sum = hn::ConvertTo(df, sums[c]);
    return kWindows == Windows::kCut ? sum * hn::Set(df, 1 / count) : sum / hn::Set(df, count);
  });
}

// A window that is cut at the side has whole means. The SSE4.2 tier scales them in double
// precision.
void TreatBorderPixel(const SaturationRow& row, int x) {
  const int radius = row.kernelSize / 2;
  const int begin = std::max(x - radius, 0);
  const int end = std::min(x + radius + 1, row.width);
  const hn::CappedTag<float, 1> df;
  using R = std::conditional_t<simd::kTier == Tier::kAvx2, float, double>;
  ScaleMeans<R>(row, df, x, [&](int c) HWY_ATTR {
    int sum = 0;
    for (int column = begin; column < end; ++column) sum += row.sums[c][column + radius];
    const int mean = sum / ((end - begin) * row.windowRows);
    return hn::Set(df, static_cast<float>(mean));
  });
}

}  // namespace

void SlideSums(const uint8_t* entering, const uint8_t* leaving, int width, uint16_t* sums) {
  const hn::ScalableTag<uint16_t> d;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  for (int x = 0; x < width; x += simd::kLanes<uint16_t>) {
    const auto change = hn::PromoteTo(d, hn::LoadU(d8, entering + x)) -
                        hn::PromoteTo(d, hn::LoadU(d8, leaving + x));
    hn::Store(hn::Load(d, sums + x) + change, d, sums + x);
  }
}

template <Windows kWindows>
void ZrqColorPfDropSaturation(const SaturationRow& row) {
  constexpr int kGroup = sizeof(uint64_t);
  for (int group = 0; group < row.width; group += kGroup) {
    uint64_t masked = 0;
    std::memcpy(&masked, row.mask + group, kGroup);
    if (masked == 0) continue;
    for (int x = group; x < group + kGroup; x += simd::kLanes<Real<kWindows>>) {
      TreatVector<kWindows>(row, x);
    }
  }
  if constexpr (kWindows == Windows::kCut) {
    for (int x = 0; x < row.kernelSize / 2; ++x) {
      TreatBorderPixel(row, x);
      TreatBorderPixel(row, row.width - 1 - x);
    }
  }
}

template void ZrqColorPfDropSaturation<Windows::kMirrored>(const SaturationRow&);
template void ZrqColorPfDropSaturation<Windows::kCut>(const SaturationRow&);

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
