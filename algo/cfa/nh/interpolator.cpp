#include "algo/cfa/nh/interpolator.h"

#include <algorithm>

#include "algo/cfa/nh/chroma.h"
#include "algo/cfa/nh/green.h"
#include "algo/cfa/padding.h"
#include "algo/cfa/smoothing.h"

namespace zrq::cfa::nh {
namespace {

// How far the green step reaches.
constexpr int kBorder = 2;

}  // namespace

template <class T>
Interpolator<T>::Buffers::Buffers(Carver carver, int width)
    : mosaic(carver, width),
      green(carver, width),
      smoothMosaic(carver, width),
      smoothGreen(carver, width),
      red(carver, width),
      blue(carver, width),
      bytes(carver.used()) {}

template <class T>
uint64_t Interpolator<T>::ScratchBytes(int width) {
  return Buffers(Carver(), width).bytes;
}

template <class T>
Interpolator<T>::Interpolator(const Request& request, RowPolicy policy, Band band)
    : request_(request),
      policy_(policy),
      smooth_(request.run.FilterType == 1),
      rows_(Carver(band.scratch), request.width),
      y_(band.begin) {
  const int firstGreen = smooth_ ? y_ - 2 : y_ - 1;
  for (int y = firstGreen - kBorder; y < firstGreen + kBorder; ++y) Pad(y);
  if (smooth_) CompleteGreen(firstGreen);
  Prepare(y_ - 1);
  Prepare(y_);
}

template <class T>
ColorRows<T> Interpolator<T>::NextRow() {
  const int y = y_++;
  Prepare(y + 1);
  const auto mosaic =
      smooth_ ? WindowAround<T, 1>(rows_.smoothMosaic, y) : WindowAround<T, 1>(rows_.mosaic, y);
  const auto green = WindowAround<T, 1>(smooth_ ? rows_.smoothGreen : rows_.green, y);
  const ChromaRows<T> rows{.mosaic = mosaic,
                           .green = green,
                           .greenSites = green.Row(0),
                           .red = rows_.red.Row(y),
                           .blue = rows_.blue.Row(y)};
  const auto chromaRow = ZRQ_TIERED(ChromaRow<T>)[request_.tier];
  chromaRow(rows, request_.sites(), y, policy_);
  return {rows.red, green.Row(0), rows.blue};
}

// A sample above its depth counts as the largest, or it would wrap to black in an 8-bit output.
template <class T>
void Interpolator<T>::Pad(int y) {
  const auto pad = ZRQ_TIERED_IN(cfa, ZrqCfaPadStrip<T>)[request_.tier];
  pad(request_.Source<T>(), {request_.width, request_.height, kBorder}, y, y + 1,
      {rows_.mosaic.Row(y), 0}, request_.data.Max());
}

// Green's border is the mirror of the green inside. Above and below the image that needs no copy:
// the step treats up and down alike, so mirrored rows of the mosaic give the mirrored row of green.
template <class T>
void Interpolator<T>::CompleteGreen(int y) {
  Pad(y + kBorder);
  const auto mosaic = WindowAround<T, kBorder>(rows_.mosaic, y);
  T* green = rows_.green.Row(y);
  const Sites sites = request_.sites();
  if (sites.IsBayer()) {
    const auto greenRow = ZRQ_TIERED(GreenRow<T, Candidates::kDifferenceOrRatio>)[request_.tier];
    greenRow(mosaic, sites.ColorColumn(y), policy_, green);
  } else if (sites.IsRedRow(y)) {
    const auto greenRow = ZRQ_TIERED(GreenRowBetweenGreens<T>)[request_.tier];
    greenRow(mosaic, policy_, green);
  } else {
    std::copy_n(mosaic.Row(0), request_.width, green);
  }
  MirrorColumns(green, request_.width, kBorder);
}

// The borders are smoothed with their rows, and not mirrored again.
template <class T>
void Interpolator<T>::Smooth(int y) {
  const auto smoothRow = ZRQ_TIERED_IN(cfa, SmoothRow<T>)[request_.tier];
  smoothRow(rows_.green.Row(y - 1) - kBorder, rows_.green.Row(y) - kBorder,
            rows_.mosaic.Row(y) - kBorder, rows_.smoothGreen.Row(y) - kBorder,
            rows_.smoothMosaic.Row(y) - kBorder, request_.width + 2 * kBorder, request_.data.Max());
}

template <class T>
void Interpolator<T>::Prepare(int y) {
  CompleteGreen(y);
  if (smooth_) Smooth(y);
}

template class Interpolator<uint8_t>;
template class Interpolator<uint16_t>;

}  // namespace zrq::cfa::nh
