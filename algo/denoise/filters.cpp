/*
 * Picks the function that filters an image and prepares the memory it works in. FindFilter goes by
 * the method first, then by pixel kind, bit depth, curve or processor tier, and returns a pointer
 * without calling it. SetSourceApart edits the request itself, redirecting the source and
 * shortening `work`, so it has to run before the filter, which must then get that same request.
 * FilterScratchBytes gives the size of the scratch that such a request draws on.
 */
#include "algo/denoise/filters.h"

#include "algo/denoise/bf/bf.h"
#include "algo/denoise/swdct/swdct.h"
#include "algo/denoise/swwalsh/swwalsh.h"
#include "algo/runtime/plane.h"

namespace zrq::denoise {
namespace {

using enum FormatInfo::Kind;

Filter FindBf(const FilterRequest& request) {
  const int bits = request.format.bits;
  const bool sse42 = request.tier != Tier::kPlain;
  switch (request.format.kind) {
    case kPlanar: return ZrqDenoiseBfRgbPlanar;
    case kPacked: return ZrqDenoiseBfRgbPacked;
    case kBayer:
      if (request.curve) return bits == 8 ? ZrqDenoiseBfBayerCurveU8 : ZrqDenoiseBfBayerCurveU16;
      return bits == 8 ? ZrqDenoiseBfBayerU8 : ZrqDenoiseBfBayerU16;
    default:
      if (bits == 8) return sse42 ? ZrqDenoiseBfMono8Sse42 : ZrqDenoiseBfMono8;
      return sse42 ? ZrqDenoiseBfMono12Sse42 : ZrqDenoiseBfMono16;
  }
}

Filter FindSwdct(const FilterRequest& request) {
  switch (request.format.kind) {
    case kPlanar: return ZrqDenoiseSwdctRgbPlanar;
    case kPacked: return ZrqDenoiseSwdctRgbPacked;
    default: return request.format.bits == 8 ? ZrqDenoiseSwdctMono8 : ZrqDenoiseSwdctMono16;
  }
}

Filter FindSwwalsh(const FilterRequest& request) {
  const bool curve = request.curve != nullptr;
  switch (request.format.bits) {
    case 8: return curve ? ZrqDenoiseSwwalshCurveU8 : ZrqDenoiseSwwalshU8;
    case 10: return curve ? ZrqDenoiseSwwalshCurveU10 : ZrqDenoiseSwwalshU10;
    case 12: return curve ? ZrqDenoiseSwwalshCurveU12 : ZrqDenoiseSwwalshU12;
    default: return curve ? ZrqDenoiseSwwalshCurveU16 : ZrqDenoiseSwwalshU16;
  }
}

int PlaneCount(const FormatInfo& format) { return format.kind == kPlanar ? format.channels : 1; }

// For 100 pixels, packed RGB has 100 × (3 / 1) = 300 samples in a row, and planar RGB has 100 × (3
// / 3) = 100 in each plane's row.
int RowSamples(const FilterRequest& request) {
  return request.source.width * (request.format.channels / PlaneCount(request.format));
}

bool IsInPlace(const FilterRequest& request) {
  const auto bytesOf = [&](const ZRQ_IMAGE& image) {
    // The last row counts without its padding. Four rows of 100 samples at a step of 128 span 3 ×
    // 128 + 100 = 484 samples, so a buffer that begins in the final padding is no overlap.
    return (int64_t{image.height - 1} * image.step[0] + RowSamples(request)) *
           request.format.SampleBytes();
  };
  const int planes = PlaneCount(request.format);
  // Each source plane is compared with each destination plane, because writing one channel could
  // also spoil another that is still to be read.
  for (const void* from : std::span(request.source.plane).first(planes)) {
    for (const void* to : std::span(request.destination.plane).first(planes)) {
      if (Overlap(from, bytesOf(request.source), to, bytesOf(request.destination))) return true;
    }
  }
  return false;
}

}  // namespace

Filter FindFilter(const FilterRequest& request) {
  switch (request.settings.DenoiseMethod) {
    case kMethodSwdct: return FindSwdct(request);
    case kMethodSwwalsh: return FindSwwalsh(request);
    default: return FindBf(request);
  }
}

void SetSourceApart(FilterRequest& request) {
  if (!IsInPlace(request)) return;
  ZRQ_IMAGE& source = request.source;
  const ptrdiff_t sampleBytes = request.format.SampleBytes();
  const ptrdiff_t rowBytes = RowSamples(request) * sampleBytes;
  const Plane<std::byte> copies{request.work.data(), rowBytes};
  ptrdiff_t rows = 0;
  // `plane` refers to the entry in the request's own source, so assigning to it below redirects
  // the filter to the copy. One overlapping pair is enough to have all planes copied, one beneath
  // the other.
  for (void*& plane : std::span(source.plane).first(PlaneCount(request.format))) {
    const Plane<std::byte> from{static_cast<std::byte*>(plane), source.step[0] * sampleBytes};
    const Plane<std::byte> to = copies.At(0, rows);
    ForEachBand(request.workers, source.height, [&](Band band) {
      ZrqCopyRows<std::byte>(from.At(0, band.begin), to.At(0, band.begin),
                             static_cast<int>(rowBytes), band.Rows());
    });
    plane = to.data;
    rows += source.height;
  }
  // The copies have no padding. The step changes after the loop because each plane's `from` still
  // needs the old one.
  source.step[0] = RowSamples(request);
  // The filter's bands carve their scratch from `work`, so the copy has to be cut off its front or
  // they would overwrite it.
  request.work = request.work.subspan(Round128(rows * rowBytes));
}

uint64_t FilterScratchBytes(Family family, const ZRQISP_DENOISE_CREATE_PARAM& param) {
  if (family == Family::kBayer) {
    // A request runs one filter, so the largest need is enough and the needs are not added up.
    return std::max(ZrqDenoiseBfBayerScratchSize(param), ZrqDenoiseSwwalshScratchSize(param));
  }
  return std::max({ZrqDenoiseBfMonoScratchSize(param), ZrqDenoiseBfRgbScratchSize(param),
                   ZrqDenoiseSwdctScratchSize(param)});
}

}  // namespace zrq::denoise
