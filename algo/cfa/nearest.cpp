/*
 * Gives each pixel the samples of a 2 × 2 cell of the mosaic, without interpolating. Both entries
 * go through ReplicateCells, which picks the cell row, sets up one CellSamples per colour and
 * stores the pixels by vectors. Nearest covers the image in bands and blanks an odd last row and
 * column; ZrqCfaFillBorder paints only the frame of one finished row and fills those from the last
 * whole cell.
 */
#include "algo/cfa/nearest.h"

#include <algorithm>

#include "algo/cfa/store-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {
namespace {

// Where the pixels of one output row find one colour.
template <class In>
class CellSamples {
 public:
  // The pixels in even and in odd columns each name a column of their cell.
  CellSamples(const In* row, int forEven, int forOdd) : row_(row), columns_{forEven, forOdd} {
    constexpr int kCellBytes = 2 * sizeof(In);
    for (int i = 0; i < kBlockBytes; ++i) {
      const int column = columns_[i / sizeof(In) % 2];
      // The start of the byte's cell, plus the chosen column, plus the byte's place in its sample.
      // For 16-bit samples with both columns 1, byte 4 comes from 4 + 2 + 0 = 6, the second sample
      // of the second cell.
      shuffle_[i] = static_cast<uint8_t>(i - i % kCellBytes + column * sizeof(In) + i % sizeof(In));
    }
  }

  // For the pixels from column x on, of which the first uses the cell that begins in column `cell`.
  template <class D>
  HWY_INLINE hn::Vec<D> Load(D d, int cell, int x) const {
    if constexpr (simd::kLanesOf<D> == 1) {
      return hn::LoadU(d, row_ + cell + columns_[x & 1]);
    } else {
      // The lookup stays within 16-byte blocks. That suffices because a cell takes 2 or 4 bytes
      // and never straddles two blocks. Lane 0 uses the even choice, so x must be even here.
      const auto shuffle = hn::LoadDup128(hn::Repartition<uint8_t, D>(), shuffle_);
      return hn::BitCast(d, hn::TableLookupBytes(hn::LoadU(d, row_ + cell), shuffle));
    }
  }

 private:
  static constexpr int kBlockBytes = 16;

  alignas(kBlockBytes) uint8_t shuffle_[kBlockBytes];
  const In* row_;
  int columns_[2];
};

// Writes the columns [begin, end) of row y. `begin` is even, unless they are fewer than a vector.
template <class In, class Pixel>
void ReplicateCells(const Request& request, int y, int begin, int end) {
  const Sites sites = request.sites();
  // The last whole cell. With a width of 7 it begins in column 4, and column 6 borrows from it.
  const int lastCell = (request.width & ~1) - 2;
  const Plane<const In> cells =
      request.Source<In>().At(0, std::min(y & ~1, (request.height & ~1) - 2));
  const CellSamples red(cells.Row(sites.red.row), sites.red.column, sites.red.column);
  const CellSamples blue(cells.Row(sites.blue.row), sites.blue.column, sites.blue.column);
  // A Bayer row uses the green of its own row in the cell. The second geometry has a full row of
  // green, which serves both rows of the cell, column by column.
  const CellSamples green =
      sites.IsBayer() ? CellSamples(cells.Row(y & 1), sites.GreenColumn(y), sites.GreenColumn(y))
                      : CellSamples(cells.Row(1 - sites.red.row), 0, 1);

  auto* row = request.OutputRow<Pixel>(y);
  const auto max = static_cast<In>(request.data.Max());
  const int shift = request.data.Shift();
  const auto step = [=](auto d, int x) HWY_ATTR {
    const int cell = std::min(x & ~1, lastCell);
    // Limiting comes before the shift, so a sample above its depth counts as the largest one.
    const auto limit = hn::Set(d, max);
    StorePixels<Pixel>(hn::Min(red.Load(d, cell, x), limit), hn::Min(green.Load(d, cell, x), limit),
                       hn::Min(blue.Load(d, cell, x), limit), shift, row, x);
  };
  simd::CoverWithVectors<In>(begin, end & ~1, step);
  // An odd last column has no cell of its own, so it is done singly, with the cell clamped to
  // lastCell.
  if (end % 2 != 0) step(hn::CappedTag<In, 1>(), end - 1);
}

}  // namespace

template <class In, class Pixel>
void Nearest(const Request& request) {
  ForEachBand(request.run.workers, request.height, [&](Band band) HWY_ATTR {
    for (int y = band.begin; y < band.end; ++y) {
      // In a 7 × 5 image, rows 0 to 3 get six columns of pixels and a zeroed seventh, and row 4 is
      // zeroed entirely. The fill runs up to the start of the next output row.
      const ptrdiff_t columns = y < (request.height & ~1) ? request.width & ~1 : 0;
      ReplicateCells<In, Pixel>(request, y, 0, static_cast<int>(columns));
      std::fill(request.OutputRow<Pixel>(y) + columns * Pixel::kSamples,
                request.OutputRow<Pixel>(y + 1), 0);
    }
  });
}

template <class In, class Pixel>
void ZrqCfaFillBorder(const Request& request, int y) {
  if (IsBorderRow(y, request.height))
    return ReplicateCells<In, Pixel>(request, y, 0, request.width);
  ReplicateCells<In, Pixel>(request, y, 0, kFilledBorder);
  ReplicateCells<In, Pixel>(request, y, request.width - kFilledBorder, request.width);
}

template void Nearest<uint8_t, Rgb8>(const Request&);
template void Nearest<uint8_t, Rgba8>(const Request&);
template void Nearest<uint16_t, Rgb8>(const Request&);
template void Nearest<uint16_t, Rgba8>(const Request&);
template void Nearest<uint16_t, Rgb16>(const Request&);
template void Nearest<uint16_t, Rgba16>(const Request&);

template void ZrqCfaFillBorder<uint8_t, Rgb8>(const Request&, int);
template void ZrqCfaFillBorder<uint8_t, Rgba8>(const Request&, int);
template void ZrqCfaFillBorder<uint16_t, Rgb8>(const Request&, int);
template void ZrqCfaFillBorder<uint16_t, Rgba8>(const Request&, int);
template void ZrqCfaFillBorder<uint16_t, Rgb16>(const Request&, int);
template void ZrqCfaFillBorder<uint16_t, Rgba16>(const Request&, int);

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
