// The entries of the requests. The order of the checks decides which code a caller gets for a
// request with several faults, and is part of the interface.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "algo/enhance/handle.h"
#include "algo/enhance/lce/lce.h"
#include "algo/enhance/sharpen/sharpen.h"
#include "algo/enhance/tone/tone.h"
#include "algo/runtime/plane_check.h"

namespace zrq::enhance {
namespace {

using enum FormatInfo::Kind;

// The formats of sharpening, contrast and tone tables: mono, Bayer, and three colours of 8 bits.
std::optional<FormatInfo> DescribeServed(uint32_t format) {
  const std::optional<FormatInfo> info = DescribeFormat(format);
  const bool served = info && (info->channels == 1 || (info->channels == 3 && info->bits == 8));
  return served ? info : std::nullopt;
}

// The two images of a request whose format is known to be served.
struct Images {
  // Copies both descriptors, so later changes to the request or response do not reach this object.
  // The format is dereferenced untested, which is why a format check has to come first.
  Images(const ZRQ_IMAGE& from, const ZRQ_IMAGE& to)
      : source(from), destination(to), format(*DescribeFormat(from.format)) {}

  int PlaneCount() const { return format.kind == kPlanar ? 3 : 1; }
  int PixelSamples() const { return format.kind == kPacked ? 3 : 1; }

  template <class T>
  PlanePair<T> PairOf(Region roi, int plane = 0) const {
    // From here on the unit is the sample: in packed colour a region at x = 10 that is 20 pixels
    // wide starts at 30 and is 60 wide.
    const int x = roi.x * PixelSamples();
    return {PlaneOf<const T>(source, plane).At(x, roi.y),
            PlaneOf<T>(destination, plane).At(x, roi.y), roi.width * PixelSamples(), roi.height};
  }

  // Calls core(PlanePair<T>) for each plane, with the format's sample type.
  template <class Core>
  void ForEachPlane(Region roi, const Core& core) const {
    // Three channels are served at 8 bits only, so wider samples have a single plane and need no
    // loop.
    if (format.bits > 8) return core(PairOf<uint16_t>(roi));
    for (int plane = 0; plane < PlaneCount(); ++plane) core(PairOf<uint8_t>(roi, plane));
  }

  void Copy() const {
    ForEachPlane({0, 0, source.width, source.height},
                 [](const auto& image) { KeepRows(image, 0, image.height); });
  }

  void CopyIfPartial(Region roi) const {
    // Comparing sizes is enough: a region inside the image that has its full size can only start
    // at (0, 0). The region must therefore be checked before this call.
    if (roi.width != source.width || roi.height != source.height) Copy();
  }

  ZRQ_IMAGE source, destination;
  FormatInfo format;
};

Run RunOf(const Handle& handle) { return {handle.workers, CurrentTier(), handle.scratch}; }

// ---- Types 1, 2 and 4: both descriptors count, and only the region is limited in size ----

ZRQ_STATUS CheckFormats(const ZRQ_IMAGE& source, const ZRQ_IMAGE& destination) {
  if (const ZRQ_STATUS status = ZrqCheckImage(&source)) return status;
  if (const ZRQ_STATUS status = ZrqCheckImage(&destination)) return status;
  return DescribeServed(source.format) ? kOk : kErrImageFormat;
}

// Checks the sizes, makes the destination an image of the source's format, and gives it all that
// lies outside the region.
ZRQ_STATUS Prepare(const Handle& handle, const Images& images, Region roi, ImageOut& out,
                   int minRegionSide = 1) {
  const int width = images.source.width;
  const int height = images.source.height;
  const ZRQ_IMAGE& destination = images.destination;
  if (width < kMinSide || height < kMinSide || destination.width != width ||
      destination.height != height) {
    return kErrImageSize;
  }
  if (!roi.LiesIn(images.source) || roi.width > handle.nWidth || roi.height > handle.nHeight ||
      std::min(roi.width, roi.height) < minRegionSide) {
    return kErrInvalidValue;
  }
  // Written before the planes are checked, so the response keeps the source's format even if a
  // plane is refused below.
  out.destination.format = images.source.format;
  // So far the destination has been checked under its own format, which may need less.
  const auto check = images.format.kind == kPacked ? ZrqCheckPlaneRgb : ZrqCheckPlane;
  for (int i = 0; i < images.PlaneCount(); ++i) {
    if (const ZRQ_STATUS status = check(destination.plane[i], destination.step[i], width, height)) {
      return status;
    }
  }
  // Up to here no pixel has been written, so a refusal above leaves the destination's picture as
  // it was.
  images.CopyIfPartial(roi);
  return kOk;
}

// ---- Types 6, 7 and 8: rows are packed, and the image itself is limited in size ----

ZRQ_STATUS CheckSource(const Handle& handle, const ZRQ_IMAGE& source,
                       std::initializer_list<uint32_t> formats) {
  if (std::ranges::find(formats, source.format) == formats.end()) return kErrImageFormat;
  const bool fits = source.width >= kMinSide && source.width <= handle.nWidth &&
                    source.height >= kMinSide && source.height <= handle.nHeight;
  return fits ? kOk : kErrImageSize;
}

ZRQ_STATUS CheckLceSource(const Handle& handle, const ZRQ_IMAGE& source) {
  return CheckSource(handle, source, {kFormatMono8, kFormatMono12, kFormatRgb8, kFormatRgb8Planar});
}

ZRQ_STATUS CheckRegion(ImageIn& in, int minSide) {
  const bool valid = in.roi.LiesIn(in.source) && std::min(in.roi.width, in.roi.height) >= minSide;
  return valid ? kOk : kErrInvalidValue;
}

// Checks the step, the planes and the region. Then every plane of both images gets the source's
// first step, and the response the source's shape.
ZRQ_STATUS PreparePacked(Images& images, ImageIn& in, ImageOut& out, int minRegionSide) {
  const int step = in.source.step[0];
  // Rows may have no padding, and the width of a sample does not count: 640 pixels need a step of
  // 640 in mono, with 16-bit samples too, and 1920 in packed colour.
  if (step != in.source.width * images.PixelSamples()) return kErrImageStep;
  for (int i = 0; i < images.PlaneCount(); ++i) {
    if (!in.source.plane[i] || !out.destination.plane[i]) return kErrImagePlane;
  }
  if (const ZRQ_STATUS status = CheckRegion(in, minRegionSide)) return status;

  // The response is filled in only once all checks have passed, so a request refused above leaves
  // it unchanged.
  out.destination.format = in.source.format;
  out.destination.width = in.source.width;
  out.destination.height = in.source.height;
  std::fill_n(out.destination.step, images.PlaneCount(), step);
  // Only the first step was compared with the width. The other planes of the source take it over,
  // whatever the request gave for them.
  std::fill_n(images.source.step, images.PlaneCount(), step);
  // `images` still holds the destination as it was before these changes. Without this line the
  // cores would use the step that the caller had left there.
  images.destination = out.destination;
  return kOk;
}

}  // namespace

ZRQ_STATUS ZrqEnhanceSharpen(Handle& handle, ImageIn& in, ImageOut& out) {
  if (const ZRQ_STATUS status = CheckFormats(in.source, out.destination)) return status;
  const Images images(in.source, out.destination);
  const FormatInfo& format = images.format;
  const Settings& settings = handle.settings;
  // The shorter side of the region must reach this: with a radius of 3, that is 6 samples for
  // Bayer and 4 for the other formats.
  const int minSide = format.kind == kBayer ? 2 * settings.Radius : settings.Radius + 1;
  if (const ZRQ_STATUS status = Prepare(handle, images, in.roi, out, minSide)) return status;

  const Run run = RunOf(handle);
  images.ForEachPlane(in.roi,
                      [&](const auto& region) { ZrqSharpen(region, format, settings, run); });
  return kOk;
}

ZRQ_STATUS ZrqEnhanceContrast(Handle& handle, ImageIn& in, ImageOut& out) {
  if (const ZRQ_STATUS status = CheckFormats(in.source, out.destination)) return status;
  const Images images(in.source, out.destination);
  if (const ZRQ_STATUS status = Prepare(handle, images, in.roi, out)) return status;

  // The setting is in hundredths, so 150 gives 1.5. Division by 100 could differ in the last bit,
  // and with it some pixels.
  const float factor = static_cast<float>(handle.settings.Factor) * 0.01f;
  const Run run = RunOf(handle);
  images.ForEachPlane(
      in.roi, [&](const auto& region) { ZrqContrast(region, images.format.bits, factor, run); });
  return kOk;
}

ZRQ_STATUS ZrqEnhanceLutGen(Handle& /*handle*/, const ZRQISP_ENHANCE_LUTGEN_IN& in,
                            ZRQISP_ENHANCE_LUTGEN_OUT& out) {
  const std::optional<FormatInfo> format = DescribeServed(in.format);
  if (!format) return kErrImageFormat;
  // Size and format go out before the table and the curve are checked. A call without a table thus
  // fails with kErrNullPointer, yet tells the caller how many bytes to provide.
  out.bytes = ToneTableBytes(format->bits);
  out.format = in.format;
  if (!out.table) return kErrNullPointer;
  const Curve curve{in.Contrast, in.Gamma, in.Lum};
  if (!curve.IsValid()) return kErrInvalidValue;
  ZrqLutGen(curve, format->bits, out.table);
  return kOk;
}

ZRQ_STATUS ZrqEnhanceLutApply(Handle& handle, const ZRQISP_ENHANCE_LUTAPPLY_IN& in, ImageOut& out) {
  if (const ZRQ_STATUS status = CheckFormats(in.source, out.destination)) return status;
  if (in.format != in.source.format) return kErrImageFormat;
  const Images images(in.source, out.destination);
  if (const ZRQ_STATUS status = Prepare(handle, images, in.roi, out)) return status;
  const int bits = images.format.bits;
  // Prepare has already run, so a request refused here has its destination format set and the
  // pixels outside a partial region copied. A wrong byte count gets the same code as a missing
  // table.
  if (!in.table || in.bytes != ToneTableBytes(bits)) return kErrNullPointer;

  const Run run = RunOf(handle);
  images.ForEachPlane(in.roi,
                      [&](const auto& region) { ZrqLutApply(region, bits, in.table, run); });
  return kOk;
}

ZRQ_STATUS ZrqEnhanceSharpenKernelInfo(Handle& handle, ZRQISP_ENHANCE_KERNEL_OUT& out) {
  // Tested before the store is written, so a refused call leaves an earlier kernel in place.
  if (!out.pWeights) return kErrNullPointer;
  ZrqSharpenKernel& kernel = *handle.pSharpenKernelStore;
  kernel = ZrqSharpenBuildKernel(handle.settings.Radius, handle.settings.SharpenSigma);
  // ZrqEnhanceSharpenMono refuses to work while this pointer is null, and it uses the stored
  // weights without building them again. They follow the radius and sigma as they were at this
  // call.
  handle.pSharpenKernel = &kernel;

  out.nLength = kernel.nLength;
  out.nSigma = kernel.nSigma;
  out.nBytes = kernel.nLength * sizeof kernel.weights[0];
  std::memcpy(out.pWeights, kernel.weights, out.nBytes);
  return kOk;
}

ZRQ_STATUS ZrqEnhanceSharpenMono(Handle& handle, ImageIn& in, ImageOut& out) {
  if (const ZRQ_STATUS status =
          CheckSource(handle, in.source, {kFormatMono8, kFormatMono12, kFormatMono16})) {
    return status;
  }
  Images images(in.source, out.destination);
  const Settings& settings = handle.settings;
  if (const ZRQ_STATUS status = PreparePacked(images, in, out, settings.Radius + 1)) return status;
  images.Copy();
  // The check comes after the copy, so a caller without a kernel gets the error together with an
  // unsharpened copy of the source. Moving it up would change what such a caller finds in the
  // destination.
  if (!handle.pSharpenKernel) return kErrNullPointer;

  images.ForEachPlane(in.roi, [&](const auto& region) {
    ZrqSharpenMonoCore(region, images.format.bits, settings, *handle.pSharpenKernel, RunOf(handle));
  });
  return kOk;
}

ZRQ_STATUS ZrqEnhanceLceInit(Handle& handle, ImageIn& in, ZRQISP_ENHANCE_LCEINIT_OUT& out) {
  if (const ZRQ_STATUS status = CheckLceSource(handle, in.source)) return status;
  if (const ZRQ_STATUS status = CheckRegion(in, kMinSide)) return status;
  if (!out.pDistanceKernelBuf || !out.pLumDiffTableBuf || !out.pTmCurveBuf) return kErrNullPointer;
  const Settings& settings = handle.settings;
  ZrqLceTableBlock& tables = *handle.pLcePart;
  // The tables depend on the settings alone; the image and region of this request are checked but
  // not otherwise used. ZrqEnhanceLce later reads these tables and does not rebuild them.
  ZrqLceBuildTables(settings, tables);
  handle.pLceTables = &tables;

  // Only the first length varies: a window of 5 gives 25 weights in 50 bytes, next to 512 bytes of
  // difference weights and 32768 of curves. The caller's buffers need room for these amounts.
  const LceTableSizes sizes = LceSizesFor(settings.WinSize);
  out.nWinSize = settings.WinSize;
  out.nSigmaD = settings.SigmaD;
  out.nSigmaR = settings.SigmaR;
  out.nGammalog = settings.Gammalog;
  out.nDistanceKernelLen = sizes.nDistanceKernelLen;
  out.nLumDiffTableLen = sizes.nLumDiffTableLen;
  out.nTmCurveLen = sizes.nTmCurveLen;
  std::memcpy(out.pDistanceKernelBuf, tables.DistanceKernel, sizes.nDistanceKernelLen);
  std::memcpy(out.pLumDiffTableBuf, tables.LumDiffTable, sizes.nLumDiffTableLen);
  std::memcpy(out.pTmCurveBuf, tables.TmCurve, sizes.nTmCurveLen);
  return kOk;
}

ZRQ_STATUS ZrqEnhanceLce(Handle& handle, ImageIn& in, ImageOut& out) {
  if (const ZRQ_STATUS status = CheckLceSource(handle, in.source)) return status;
  Images images(in.source, out.destination);
  if (const ZRQ_STATUS status = PreparePacked(images, in, out, kMinSide)) return status;
  // Without tables the call ends before any pixel is written, unlike ZrqEnhanceSharpenMono without
  // its kernel. The response already has its format, size and steps by then.
  if (!handle.pLceTables) return kErrNullPointer;
  images.CopyIfPartial(in.roi);

  const Lce lce{handle.settings, *handle.pLceTables, RunOf(handle)};
  const auto bytes = [&](int plane) { return images.PairOf<uint8_t>(in.roi, plane); };
  switch (in.source.format) {
    case kFormatMono8: ZrqLceMono(bytes(0), lce); break;
    case kFormatMono12: ZrqLceMono(images.PairOf<uint16_t>(in.roi), lce); break;
    case kFormatRgb8: ZrqLceRgbPacked(bytes(0), lce); break;
    // CheckLceSource lets four formats through, so only planar colour is left for this case. A
    // format added there needs a case of its own here, or it would be read as three planes of
    // bytes.
    default: ZrqLceRgbPlanar({bytes(0), bytes(1), bytes(2)}, lce); break;
  }
  return kOk;
}

}  // namespace zrq::enhance
