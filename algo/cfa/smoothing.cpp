/*
 * Smooths green and shifts the mosaic by the same amount, without a temporary plane. ZrqCfaSmooth
 * walks its rows upwards and SmoothRow its columns leftwards, so neighbours are read before they
 * are replaced. ZrqCfaSmoothPhase walks downwards instead, because it first spreads each row's
 * green into scratch and keeps the unsmoothed row there for the next. AddDifference does the
 * clamped shift for them and for ZrqCfaAddDiff.
 */
#include "algo/cfa/smoothing.h"

#include <algorithm>
#include <utility>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {
namespace {

// One of `up` and `down` is 0, so saturating arithmetic is exact and no lane needs widening.
template <class V>
HWY_INLINE V AddDifference(V mosaic, V newGreen, V green, int max) {
  // With mosaic 5, green 50 and newGreen 40, `up` is 0 and `down` is 10, so the result stops at 0
  // and does not wrap.
  const V up = hn::SaturatedSub(newGreen, green);
  const V down = hn::SaturatedSub(green, newGreen);
  const V moved = hn::SaturatedSub(hn::SaturatedAdd(mosaic, up), down);
  // Saturation stops only at the type's limit. Samples of fewer bits, such as 12 in a word, need
  // this lower one.
  return hn::Min(moved, hn::Set(hn::DFromV<V>(), static_cast<hn::TFromV<V>>(max)));
}

template <class T>
void CopyInputs(const SmoothingPlanes<T>& planes, int greenWidth, int begin, int end) {
  ZrqCopyRows<T>(planes.green.At(0, begin), planes.greenOut.At(0, begin), greenWidth, end - begin);
  ZrqCopyRows<T>(planes.mosaic.At(0, begin), planes.mosaicOut.At(0, begin), planes.width,
                 end - begin);
}

}  // namespace

template <class T>
void ZrqCfaAddDiff(const T* green, const T* mosaic, const T* newGreen, T* out, int width, int max) {
  simd::ForEachVector<T>(0, width, [=](auto d, int x) HWY_ATTR {
    const auto moved = AddDifference(hn::LoadU(d, mosaic + x), hn::LoadU(d, newGreen + x),
                                     hn::LoadU(d, green + x), max);
    hn::StoreU(moved, d, out + x);
  });
}

template <class T>
void SmoothRow(const T* above, const T* green, const T* mosaic, T* greenOut, T* mosaicOut,
               int width, int max) {
  // `left` is the column where the left neighbours start. Everything a store could replace is
  // loaded before it, which lets the outputs alias the inputs.
  const auto step = [=](auto d, int x, int left) HWY_ATTR {
    const auto old = hn::LoadU(d, green + x);
    const auto mean = simd::FloorMean(hn::LoadU(d, above + left), hn::LoadU(d, above + x),
                                      hn::LoadU(d, green + left), old);
    hn::StoreU(AddDifference(hn::LoadU(d, mosaic + x), mean, old, max), d, mosaicOut + x);
    hn::StoreU(mean, d, greenOut + x);
  };
  // From right to left, so that a left neighbour is read before it is replaced.
  constexpr int kLanes = simd::kLanes<T>;
  int x = width;
  // The comparison is strict so that a vector never starts at column 0, whose left neighbour would
  // be column -1. With 16 lanes and width 40, vectors start at 24 and 8, then columns 7 to 0 go
  // singly and column 0 serves as its own neighbour.
  for (; x > kLanes; x -= kLanes) step(hn::ScalableTag<T>(), x - kLanes, x - kLanes - 1);
  while (x-- > 0) step(hn::CappedTag<T, 1>(), x, std::max(x - 1, 0));
}

template <class T>
void ZrqCfaSmooth(const SmoothingPlanes<T>& planes, int begin, int end) {
  if (!planes.smooth) return CopyInputs(planes, planes.width, begin, end);
  // Upwards, for the same reason.
  for (int y = end - 1; y >= begin; --y) {
    // Row 0 is its own row above.
    SmoothRow(planes.green.Row(std::max(y - 1, 0)), planes.green.Row(y), planes.mosaic.Row(y),
              planes.greenOut.Row(y), planes.mosaicOut.Row(y), planes.width, planes.max);
  }
}

template <class T>
void ZrqCfaSmoothPhase(const SmoothingPlanes<T>& planes, int height, Sites sites, T* scratch) {
  const int width = planes.width;
  if (!planes.smooth) return CopyInputs(planes, width, 0, height);
  T* green = scratch;
  T* other = scratch + width;  // The row above, and then the result.
  for (int y = 0; y < height; ++y) {
    // Each row's packed green holds one value for every second column, so column 5 is entry 2.
    // This relies on a Bayer pattern, where each row has one such colour.
    const int first = sites.ColorColumn(y);
    std::copy_n(planes.mosaic.Row(y), width, green);
    for (int x = first; x < width; x += 2) green[x] = planes.green.Row(y)[x / 2];
    // On entry `other` holds the unsmoothed green of the row above, and on return this row's
    // result. Row 0 has no such row yet and passes its own.
    SmoothRow<T>(y == 0 ? green : other, green, planes.mosaic.Row(y), other,
                 planes.mosaicOut.Row(y), width, planes.max);
    // Only the red and blue sites are written back. At a green site green equals the mosaic, so
    // the shifted mosaic already is the smoothed green.
    for (int x = first; x < width; x += 2) planes.greenOut.Row(y)[x / 2] = other[x];
    // This row's unsmoothed green becomes the next row's `above`, so the rows must run in order.
    std::swap(green, other);
  }
}

using U8 = uint8_t;
using U16 = uint16_t;
template void ZrqCfaAddDiff(const U8*, const U8*, const U8*, U8*, int, int);
template void ZrqCfaAddDiff(const U16*, const U16*, const U16*, U16*, int, int);
template void SmoothRow(const U8*, const U8*, const U8*, U8*, U8*, int, int);
template void SmoothRow(const U16*, const U16*, const U16*, U16*, U16*, int, int);
template void ZrqCfaSmooth(const SmoothingPlanes<U8>&, int, int);
template void ZrqCfaSmooth(const SmoothingPlanes<U16>&, int, int);
template void ZrqCfaSmoothPhase(const SmoothingPlanes<U8>&, int, Sites, U8*);
template void ZrqCfaSmoothPhase(const SmoothingPlanes<U16>&, int, Sites, U16*);

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
