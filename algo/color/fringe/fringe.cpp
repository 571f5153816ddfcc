// The driver. The region is first copied into planes with mirrored borders, which also lets the
// destination be the source. Each band then goes down its rows with a few row buffers.

#include "algo/color/fringe/fringe.h"

#include <algorithm>

#include "algo/color/fringe/steps.h"

namespace zrq::color {
namespace {

// The mask reaches the edges of the next pixel, and those the green of the one after it.
constexpr int kMaskReach = 2;

bool IsPacked(const ZRQ_IMAGE& image) {
  return DescribeFormat(image.format)->kind == FormatInfo::Kind::kPacked;
}

// Mirrors the first `width` columns of a row into `border` more on each side.
void ZrqColorPfMirrorBorder(uint8_t* row, int width, int border) {
  for (int x = 1; x <= border; ++x) {
    row[-x] = row[x];
    row[width - 1 + x] = row[width - 1 - x];
  }
}

// The cut windows are kept where they have always been: callers compare their pictures bit for bit.
Windows WindowsOf(Tier tier, int kernelSize) {
  const bool cut = (kernelSize == 7 && tier != Tier::kPlain) ||  //
                   (kernelSize == 5 && tier == Tier::kSse42);
  return cut ? Windows::kCut : Windows::kMirrored;
}

// What one band works in.
struct RowBuffers {
  RowBuffers(int width, void* scratch) : columns(width + kMaxKernelSize + kOverrun) {
    Carver carver(scratch);
    for (uint8_t*& row : edges) row = carver.Take<uint8_t>(columns);
    mask = carver.Take<uint8_t>(columns);
    zeros = carver.Take<uint8_t>(columns);
    for (uint16_t*& row : sums) row = carver.Take<uint16_t>(columns);
    for (uint8_t*& row : outer) row = carver.Take<uint8_t>(columns);
    bytes = carver.used();
  }

  int columns;
  std::array<uint8_t*, 3> edges;  // Above, at and below the row, from column -1 on.
  uint8_t* mask;
  uint8_t* zeros;
  std::array<uint16_t*, 3> sums;
  std::array<uint8_t*, 2> outer;
  uint64_t bytes;
};

class Correction {
 public:
  // The scratch has room for planes with the widest border, and beyond that for 2 more planes and
  // 80 KiB. A region of few rows has a narrow border, so one band's buffers always fit.
  Correction(const FringeSettings& settings, const ZRQ_COLOR_ROI& roi, const ZRQ_IMAGE& source,
             const ZRQ_IMAGE& destination, std::span<std::byte> scratch)
      : settings_(settings), roi_(roi), source_(source), destination_(destination) {
    Carver carver(scratch.data());
    planes_.step = roi.width + 2 * border_;
    for (uint8_t*& plane : planes_.data) {
      plane = carver.Take<uint8_t>(planes_.step * (roi.height + 2 * border_) + kOverrun);
      plane += border_ * planes_.step + border_;
    }
    plan_ = {.rowMultiple = 1,
             .scratchBytes = RowBuffers(roi.width, nullptr).bytes,
             .work = scratch.subspan(carver.used())};
  }

  void Run(Workers workers) const {
    ForEachBand(workers, roi_.height + 2 * border_, [&](Band band) {
      for (int y = band.begin; y < band.end; ++y) LoadRow(y - border_);
    });
    if (settings_.method == kChromaDenoise) {
      ForEachBand({}, roi_.height, plan_, [&](Band band) { DenoiseChroma(band); });
    } else {
      ForEachBand(workers, roi_.height, plan_, [&](Band band) { DropSaturation(band); });
    }
  }

 private:
  // The region's row y in one plane of an image.
  uint8_t* RowOf(const ZRQ_IMAGE& image, int plane, ptrdiff_t y) const {
    const ptrdiff_t pixel = (roi_.y + y) * source_.width + roi_.x;
    return static_cast<uint8_t*>(image.plane[plane]) + pixel * (packed_ ? 3 : 1);
  }

  void LoadRow(int y) const {
    const Planes<uint8_t> rows = planes_.From(y);
    const int from = Reflect(y, roi_.height);
    if (packed_) ZrqRgb8PackedToPlanes(tier_, {RowOf(source_, 0, from), 0}, rows, roi_.width, 1);
    for (int c = 0; c < 3; ++c) {
      if (!packed_) std::copy_n(RowOf(source_, c, from), roi_.width, rows.data[c]);
      ZrqColorPfMirrorBorder(rows.data[c], roi_.width, border_);
    }
  }

  void StoreRow(int y, std::array<const uint8_t*, 3> rows) const {
    if (packed_) {
      return ZrqRgb8PlanesToPacked(tier_, {rows, 0}, {RowOf(destination_, 0, y), 0}, roi_.width, 1);
    }
    for (int c = 0; c < 3; ++c) std::copy_n(rows[c], roi_.width, RowOf(destination_, c, y));
  }

  // Calls treat(y) for each row once its mask is in the buffers. The gradient of mirrored green is
  // the mirrored gradient, so the edges need no border of their own.
  template <class Treat>
  void ForEachMaskedRow(Band band, RowBuffers& buffers, const Treat& treat) const {
    const auto findEdges = ZRQ_TIERED(ZrqColorPfEdgeMap)[tier_];
    const auto dilate = ZRQ_TIERED(ZrqColorPfMaskDilate)[tier_];
    const Plane<const uint8_t> green{planes_.data[1], planes_.step};
    std::array<uint8_t*, 3>& edges = buffers.edges;
    for (int y = band.begin - 2; y < band.end; ++y) {
      edges = {edges[1], edges[2], edges[0]};
      findEdges(green.At(-1, y + 1), roi_.width + 2, settings_.edgeThreshold, edges[2]);
      if (y < band.begin) continue;
      dilate({edges[0], edges[1], edges[2]}, roi_.width, buffers.mask);
      treat(y);
    }
  }

  RowBuffers ClearedBuffers(Band band) const {
    std::fill_n(band.scratch, plan_.scratchBytes, std::byte{0});
    return {roi_.width, band.scratch};
  }

  void DenoiseChroma(Band band) const {
    RowBuffers buffers = ClearedBuffers(band);
    ForEachMaskedRow(band, buffers, [&](int y) {
      const Planes<uint8_t> rows = planes_.From(y);
      ZrqColorPfChromaDenoise(rows, roi_.width, settings_.kernelSize, buffers.mask);
      StoreRow(y, {rows.data[0], rows.data[1], rows.data[2]});
    });
  }

  // Moves the window to be centred on row y. Rows before `first` have never entered it.
  void SlideWindow(int y, int first, const RowBuffers& buffers) const {
    const auto slide = ZRQ_TIERED(SlideSums)[tier_];
    const auto rowOf = [&](int c, int row) {
      const bool cut = windows_ == Windows::kCut && (row < 0 || row >= roi_.height);
      return cut || row < first ? buffers.zeros : planes_.From(row).data[c] - radius_;
    };
    for (int c = 0; c < 3; ++c) {
      slide(rowOf(c, y + radius_), rowOf(c, y - radius_ - 1), roi_.width + 2 * radius_,
            buffers.sums[c]);
    }
  }

  int WindowRows(int y) const {
    if (windows_ == Windows::kMirrored) return settings_.kernelSize;
    return std::min(y + radius_ + 1, roi_.height) - std::max(y - radius_, 0);
  }

  void DropSaturation(Band band) const {
    const auto drop = windows_ == Windows::kCut
                          ? ZRQ_TIERED(ZrqColorPfDropSaturation<Windows::kCut>)[tier_]
                          : ZRQ_TIERED(ZrqColorPfDropSaturation<Windows::kMirrored>)[tier_];
    RowBuffers buffers = ClearedBuffers(band);
    const int first = band.begin - radius_;
    for (int y = first - radius_; y < band.begin; ++y) SlideWindow(y, first, buffers);
    ForEachMaskedRow(band, buffers, [&](int y) {
      SlideWindow(y, first, buffers);
      const std::array<uint8_t*, 3> rows = planes_.From(y).data;
      std::copy_n(rows[0], roi_.width, buffers.outer[0]);
      std::copy_n(rows[2], roi_.width, buffers.outer[1]);
      drop({.width = roi_.width,
            .kernelSize = settings_.kernelSize,
            .windowRows = WindowRows(y),
            .mask = buffers.mask,
            .green = rows[1],
            .sums = {buffers.sums[0], buffers.sums[1], buffers.sums[2]},
            .outer = buffers.outer});
      StoreRow(y, {buffers.outer[0], rows[1], buffers.outer[1]});
    });
  }

  const FringeSettings& settings_;
  const ZRQ_COLOR_ROI& roi_;
  const ZRQ_IMAGE& source_;
  const ZRQ_IMAGE& destination_;
  const bool packed_ = IsPacked(source_);
  const int radius_ = settings_.kernelSize / 2;
  const int border_ = std::max(radius_, kMaskReach);
  const Tier tier_ = CurrentTier();
  const Windows windows_ = WindowsOf(tier_, settings_.kernelSize);
  Planes<uint8_t> planes_;  // Their origin is the region's first pixel.
  BandPlan plan_;
};

}  // namespace

void CopyAround(const ZRQ_COLOR_ROI& roi, const ZRQ_IMAGE& source, const ZRQ_IMAGE& destination) {
  const int samples = IsPacked(source) ? 3 : 1;
  const int right = roi.x + roi.width;
  const int bottom = roi.y + roi.height;
  const ZRQ_COLOR_ROI parts[] = {{0, 0, source.width, roi.y},
                                 {0, roi.y, roi.x, roi.height},
                                 {right, roi.y, source.width - right, roi.height},
                                 {0, bottom, source.width, source.height - bottom}};
  for (int plane = 0; plane < 3 / samples; ++plane) {
    for (const ZRQ_COLOR_ROI& part : parts) {
      const auto partOf = [&](const ZRQ_IMAGE& image) {
        const Plane<uint8_t> whole{static_cast<uint8_t*>(image.plane[plane]), source.step[0]};
        return whole.At(part.x * samples, part.y);
      };
      ZrqCopyRows(partOf(source), partOf(destination), part.width * samples, part.height);
    }
  }
}

void ZrqColorPurpleFringeRun(const FringeSettings& settings, const ZRQ_COLOR_ROI& roi,
                             const ZRQ_IMAGE& source, const ZRQ_IMAGE& destination,
                             std::span<std::byte> scratch, Workers workers) {
  Correction(settings, roi, source, destination, scratch).Run(workers);
}

}  // namespace zrq::color
