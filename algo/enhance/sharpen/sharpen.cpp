/*
 * Chooses the way to sharpen by sample size and format. Packed colour of 8 bits is split into
 * planes, each plane is sharpened against its blur, and the results are packed again. Other 8-bit
 * images except mosaics take the same blur directly, and what remains goes to the box mean. The
 * blur goes into the destination while the unsharp step still reads the source, so the two must
 * not share memory.
 */
#include "algo/enhance/sharpen/sharpen.h"

#include <algorithm>

#include "algo/enhance/sharpen/blur.h"
#include "algo/enhance/sharpen/box_mean.h"
#include "algo/enhance/sharpen/unsharp.h"
#include "algo/runtime/interleave.h"

namespace zrq::enhance {
namespace {

// Every processor that can takes this form of the blur, so that all of them give the same pixels.
bool TakesSseBlur() { return ReadCpuFeatures().SseLevel() >= kSse41; }

void ZrqSharpenPlane8(const PlanePair<uint8_t>& region, const Settings& settings, const Run& run) {
  const auto blur = TakesSseBlur() ? ZrqSharpenPlane8Sse : ZrqSharpenPlane8Generic;
  blur(region, 2 * settings.Radius + 1, run);

  const auto unsharpRow = ZRQ_TIERED(UnsharpRow<uint8_t>)[run.tier];
  const UnsharpRule rule(settings, 8);
  // This follows the blur, which writes into the destination. The loop below then leaves row 0
  // alone.
  KeepRows(region, 0, 1);
  ForEachBand(run.workers, region.height, [&](Band band) {
    for (int y = std::max(band.begin, 1); y < band.end; ++y) {
      unsharpRow(region.source.Row(y), region.destination.Row(y), region.width, rule);
    }
  });
}

// Four planes are enough: each result takes the place of the source before it.
void ZrqSharpenRgbPacked8(const PlanePair<uint8_t>& region, const Settings& settings, Run run) {
  const int width = region.width / 3;
  const int height = region.height;
  Plane<uint8_t> planes[4];
  for (Plane<uint8_t>& plane : planes) plane = run.TakePlane<uint8_t>(width, height);
  const Planes<uint8_t> sources{{planes[1].data, planes[2].data, planes[3].data}, width};
  const Planes<const uint8_t> results{{planes[0].data, planes[1].data, planes[2].data}, width};

  ForEachBand(run.workers, height, [&](Band band) {
    ZrqRgb8PackedToPlanes(run.tier, region.source.At(0, band.begin), sources.From(band.begin),
                          width, band.Rows());
  });
  // The order matters: plane 1 is the source of the first pass and receives the result of the
  // second, so the passes can neither be swapped nor run side by side.
  for (int i = 0; i < 3; ++i) {
    ZrqSharpenPlane8({planes[i + 1], planes[i], width, height}, settings, run);
  }
  ForEachBand(run.workers, height, [&](Band band) {
    ZrqRgb8PlanesToPacked(run.tier, results.From(band.begin), region.destination.At(0, band.begin),
                          width, band.Rows());
  });
}

}  // namespace

// The need does not grow steadily with the length: longer kernels have narrower strips.
uint64_t ZrqSharpenGetScratchSize(int width, int height) {
  // The same test picks the blur in ZrqSharpenPlane8, so the size belongs to the one that will
  // run.
  const bool sse = TakesSseBlur();
  uint64_t bytes = 0;
  for (int length = 3; length <= kMaxKernelLength; length += 2) {
    bytes = std::max(bytes, sse ? ZrqSharpenSseBufSize(width, length)
                                : ZrqSharpenDriverBufSize(width, height, length));
  }
  return bytes;
}

template <class T>
void ZrqSharpen(PlanePair<T> region, const FormatInfo& format, const Settings& settings, Run run) {
  using enum FormatInfo::Kind;
  // Packed images return before SetSourceApart because their samples are copied into planes before
  // the destination is written.
  if constexpr (sizeof(T) == 1) {
    if (format.kind == kPacked) return ZrqSharpenRgbPacked8(region, settings, run);
  }
  SetSourceApart(region, run);
  if constexpr (sizeof(T) == 1) {
    if (format.kind != kBayer) return ZrqSharpenPlane8(region, settings, run);
  }
  const auto sharpen = ZRQ_TIERED(SharpenByBoxMean<T>)[run.tier];
  // With spacing 2 and radius 1, column x is averaged with x - 2 and x + 2, which have its colour.
  sharpen(region, settings.Radius, format.kind == kBayer ? 2 : 1, {settings, format.bits}, run);
}

template void ZrqSharpen(PlanePair<uint8_t>, const FormatInfo&, const Settings&, Run);
template void ZrqSharpen(PlanePair<uint16_t>, const FormatInfo&, const Settings&, Run);

}  // namespace zrq::enhance
