/*
 * Interpolates the inner part of each row in vectors and leaves the frame around it to
 * ZrqCfaFillBorder. Bilinear splits the rows into bands for the workers, and Interpolate turns a
 * range of columns into red, green and blue. With Sums::kHalved a row takes two passes, the second
 * one exact.
 */
#include "algo/cfa/bilinear.h"

#include <algorithm>

#include "algo/cfa/nearest.h"
#include "algo/cfa/store-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {
namespace {

template <Sums kSums, class V>
HWY_INLINE V Mean(V a, V b) {
  if constexpr (kSums == Sums::kExact) return simd::FloorMean(a, b);
  // Each sample loses its lowest bit before the sum, so two odd ones give 1 less: 3 and 5 become 1
  // + 2 = 3, not 4.
  return hn::Add(hn::ShiftRight<1>(a), hn::ShiftRight<1>(b));
}

template <Sums kSums, class V>
HWY_INLINE V Mean(V a, V b, V c, V d) {
  if constexpr (kSums == Sums::kExact) return simd::FloorMean(a, b, c, d);
  return Mean<kSums>(Mean<kSums>(a, b), Mean<kSums>(c, d));
}

// Halved sums end with the last block of eight columns that begins at column 2; the rest is exact.
constexpr int HalvedColumnsEnd(int width) { return ((width - 1) & ~7) + 2; }

template <class In, class Pixel, Sums kSums>
void Interpolate(const Request& request, int y, int begin, int end) {
  // Row 0 is now row y, so dy counts from the current row.
  const Plane<const In> mosaic = request.Source<In>().At(0, y);
  const bool redRow = request.sites().IsRedRow(y);
  const int colorColumn = request.sites().ColorColumn(y);
  const auto max = static_cast<In>(request.data.Max());
  const int shift = request.data.Shift();
  auto* row = request.OutputRow<Pixel>(y);

  simd::CoverWithVectors<In>(begin, end, [=](auto d, int x) HWY_ATTR {
    const auto at = [=](int dx, int dy) HWY_ATTR { return hn::LoadU(d, mosaic.Row(dy) + x + dx); };
    const auto isColor = simd::EvenColumns(d, x + colorColumn);
    const auto pick = [=](auto atColorSite, auto atGreenSite) HWY_ATTR {
      // The limit applies after the mean. With a maximum of 1023, samples of 1023 and 2047 average
      // 1535 and come out as 1023.
      return hn::Min(hn::IfThenElse(isColor, atColorSite, atGreenSite), hn::Set(d, max));
    };
    const auto own = pick(at(0, 0), Mean<kSums>(at(-1, 0), at(1, 0)));
    const auto green = pick(Mean<kSums>(at(-1, 0), at(1, 0), at(0, -1), at(0, 1)), at(0, 0));
    // The row's missing colour lies on the diagonals of a red or blue site, but above and below a
    // green one.
    const auto other = pick(Mean<kSums>(at(-1, -1), at(1, -1), at(-1, 1), at(1, 1)),
                            Mean<kSums>(at(0, -1), at(0, 1)));
    StorePixels<Pixel>(redRow ? own : other, green, redRow ? other : own, shift, row, x);
  });
}

}  // namespace

template <class In, class Pixel, Sums kSums>
void Bilinear(const Request& request) {
  const int end = request.width - kFilledBorder;
  // Exact sums begin at the border, which leaves the first pass empty. Halved ones hand over
  // later: width 20 gives (19 & ~7) + 2 = 18, or end if that is smaller.
  const int exactFrom =
      kSums == Sums::kExact
          ? kFilledBorder
          : std::max(std::min(HalvedColumnsEnd(request.width), end), kFilledBorder);
  ForEachBand(request.run.workers, request.height, [&](Band band) HWY_ATTR {
    for (int y = band.begin; y < band.end; ++y) {
      if (!IsBorderRow(y, request.height)) {
        Interpolate<In, Pixel, kSums>(request, y, kFilledBorder, exactFrom);
        Interpolate<In, Pixel, Sums::kExact>(request, y, exactFrom, end);
      }
      // Inner rows need this too, since Interpolate leaves out kFilledBorder columns on either
      // side.
      ZrqCfaFillBorder<In, Pixel>(request, y);
    }
  });
}

template void Bilinear<uint8_t, Rgb8>(const Request&);
template void Bilinear<uint8_t, Rgba8>(const Request&);
template void Bilinear<uint16_t, Rgb8>(const Request&);
template void Bilinear<uint16_t, Rgb8, Sums::kHalved>(const Request&);
template void Bilinear<uint16_t, Rgba8>(const Request&);
template void Bilinear<uint16_t, Rgb16>(const Request&);
template void Bilinear<uint16_t, Rgba16>(const Request&);

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
