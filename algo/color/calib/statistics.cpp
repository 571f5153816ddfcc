// The median or mean colour of regions of an image, with the channels in the image's order.

#include <algorithm>
#include <array>
#include <span>

#include "algo/color/checks.h"
#include "algo/color/handle.h"
#include "algo/runtime/unaligned.h"

namespace zrq::color {
namespace {

using Histogram = std::array<uint32_t, 256>;

std::span<const uint8_t> RowOf(const ZRQ_IMAGE& image, const Region& region, int y) {
  const auto* row =
      static_cast<const uint8_t*>(image.plane[0]) + ptrdiff_t{region.y + y} * image.step[0];
  return {row + ptrdiff_t{3} * region.x, size_t{3} * region.width};
}

uint64_t AreaOf(const Region& region) { return int64_t{region.width} * region.height; }

// Samples are summed by their place in a block of 16 pixels, which compiles to vector additions.
void AddRow(std::span<const uint8_t> row, uint64_t (&sums)[3]) {
  constexpr size_t kBlock = 48;
  constexpr int kMaxBlocks = UINT16_MAX / UINT8_MAX;
  while (row.size() >= kBlock) {
    uint16_t lanes[kBlock] = {};
    for (int i = 0; i < kMaxBlocks && row.size() >= kBlock; ++i, row = row.subspan(kBlock)) {
      for (size_t k = 0; k < kBlock; ++k) lanes[k] += row[k];
    }
    for (size_t k = 0; k < kBlock; ++k) sums[k % 3] += lanes[k];
  }
  for (size_t k = 0; k < row.size(); ++k) sums[k % 3] += row[k];
}

// Truncated.
ZRQ_COLOR_PATCH_RGB8 Mean(const ZRQ_IMAGE& image, const Region& region) {
  uint64_t sums[3] = {};
  for (int y = 0; y < region.height; ++y) AddRow(RowOf(image, region, y), sums);
  ZRQ_COLOR_PATCH_RGB8 mean;
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<uint8_t>(sums[c] / AreaOf(region));
  return mean;
}

// The sample that sorting would put at this index.
int SampleAt(const Histogram& counts, uint64_t index) {
  int level = 0;
  for (; index >= counts[level]; ++level) index -= counts[level];
  return level;
}

// Of an even count, the mean of the middle two, rounded up.
ZRQ_COLOR_PATCH_RGB8 Median(const ZRQ_IMAGE& image, const Region& region) {
  Histogram counts[3] = {};
  for (int y = 0; y < region.height; ++y) {
    const std::span<const uint8_t> row = RowOf(image, region, y);
    for (size_t x = 0; x < row.size(); x += 3) {
      for (int c = 0; c < 3; ++c) ++counts[c][row[x + c]];
    }
  }
  const uint64_t area = AreaOf(region);
  ZRQ_COLOR_PATCH_RGB8 median;
  for (int c = 0; c < 3; ++c) {
    median[c] = (SampleAt(counts[c], (area - 1) / 2) + SampleAt(counts[c], area / 2) + 1) / 2;
  }
  return median;
}

}  // namespace

ZRQ_STATUS ZrqColorRgbStatisticsChecks(Handle& handle, const ZRQISP_COLOR_STATISTICS_IN& in,
                                       const ZRQISP_COLOR_STATISTICS_OUT& out) {
  const Layout layout(in.source);
  if (const ZRQ_STATUS status = FirstFailure({
          {layout.IsPackedRgb8(), kErrImageFormat},
          {handle.Takes(in.source), kErrImageSize},
          {layout.HasPackedRows(in.source), kErrImageStep},
          {layout.HasPlanes(in.source) && in.rois && out.colors, kErrImagePlane},
          {(in.method == kMedian || in.method == kMean) && in.count >= 1, kErrInvalidValue},
      })) {
    return status;
  }
  // Up to the first region that fails, read where they lie.
  for (int32_t i = 0; i < in.count; ++i) {
    if (!EntryOf(in.rois, i).LiesIn(in.source)) return kErrInvalidValue;
  }
  return kOk;
}

ZRQ_STATUS ZrqColorRgbStatistics(Handle& handle, const ZRQISP_COLOR_STATISTICS_IN& in,
                                 ZRQISP_COLOR_STATISTICS_OUT& out) {
  if (const ZRQ_STATUS status = ZrqColorRgbStatisticsChecks(handle, in, out)) return status;
  const auto measure = in.method == kMedian ? Median : Mean;
  for (int i = 0; i < in.count; ++i) out.colors[i] = measure(in.source, in.rois[i]);
  out.count = in.count;
  return kOk;
}

}  // namespace zrq::color
