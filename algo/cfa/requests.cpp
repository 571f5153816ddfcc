// The entries of the requests that demosaic. The order of the checks decides which code a caller
// gets for a request with several faults, and is part of the interface.

#include <algorithm>
#include <bit>
#include <cstring>

#include "algo/cfa/color_stage.h"
#include "algo/cfa/dispatch.h"
#include "algo/cfa/handle.h"
#include "algo/cfa/work_layout.h"

namespace zrq::cfa {
namespace {

// Mono8 passes as a mosaic: Pattern and DataType say how a source is read, not its format.
ZRQ_STATUS CheckMosaic(const ZRQCFA_HANDLE& handle, const ZRQ_IMAGE* source) {
  // This comes first because the next lines read through the pointer.
  if (const ZRQ_STATUS status = ZrqCheckImage(source)) return status;
  const std::optional<FormatInfo> format = DescribeFormat(source->format);
  const bool bayer = format && format->kind == FormatInfo::Kind::kBayer;
  if (!bayer && source->format != kFormatMono8) return kErrImageFormat;
  return handle.Takes(*source) ? kOk : kErrImageSize;
}

ZRQ_STATUS CheckDestination(const ZRQ_IMAGE* destination) {
  if (!destination) return kErrNullPointer;
  return destination->plane[0] ? kOk : kErrImagePlane;
}

// Both images must have passed their checks, since they are read here without a test. The size of
// the work area follows from the handle's dimensions and thread count, while the request's width
// and height are those of the source.
Request MakeRequest(const ZRQCFA_HANDLE& handle, const ZRQ_IMAGE& source,
                    const ZRQ_IMAGE& destination) {
  const uint64_t workBytes = WorkAreaBytes(handle.workers.threads, handle.nWidth, handle.nHeight);
  return {.source = source.plane[0],
          .output = destination.plane[0],
          .width = source.width,
          .height = source.height,
          .run = {handle.settings, handle.workers},
          .data = DescribeDataType(handle.settings.DataType),
          .tier = CurrentTier(),
          .work = {handle.work, workBytes}};
}

// Bytes read as 16-bit words would be read past their end.
ZRQ_STATUS CheckSampleWidth(const ZRQ_IMAGE& source, const DataInfo& data) {
  const std::optional<FormatInfo> format = DescribeFormat(source.format);
  // A format without a description counts as one byte for each sample. A one-byte source with a
  // data type of two-byte samples therefore fails, while samples wider than needed pass.
  const int sampleBytes = format ? format->SampleBytes() : 1;
  return sampleBytes < data.SourceBytes() ? kErrImageFormat : kOk;
}

// Bands write while others still read. A mosaic that lies within the output is therefore moved to
// the end of the work area first.
Request WithSourceApart(Request request) {
  // The leading 64-bit factor widens the product before it can overflow an int.
  const uint64_t pixels = uint64_t{1} * request.width * request.height;
  const uint64_t sourceBytes = pixels * request.data.SourceBytes();
  // A half-size output has its own step and half the rows, so its extent cannot be computed from
  // the pixel count. This is why halfSizeStep must be set before the call.
  const uint64_t outputBytes = request.halfSizeStep
                                   ? request.halfSizeStep * (request.height / 2)
                                   : pixels * request.data.samples * request.data.OutputBytes();
  if (!Overlap(request.source, sourceBytes, request.output, outputBytes)) return request;
  const size_t rest = request.work.size() - Round128(sourceBytes);
  request.source = std::memcpy(&request.work[rest], request.source, sourceBytes);
  // The work area now ends where the copy begins, so a driver that stays within its span cannot
  // overwrite the mosaic it is reading.
  request.work = request.work.first(rest);
  return request;
}

// Bayer patterns suit every method. Of the others, nearest takes only kPatternRbgg, bilinear and
// AMaZE take none, and the remaining methods take them all, but only for three samples in a pixel.
bool MethodServesPattern(const Settings& settings, const DataInfo& data) {
  if (SitesOf(settings.Pattern).IsBayer()) return true;
  if (settings.Method == kMethodNearest) return settings.Pattern == kPatternRbgg;
  return settings.Method != kMethodBilinear && settings.Method != kMethodAmaze && data.samples == 3;
}

// Leaves the request that it has run in *done.
ZRQ_STATUS ZrqCfaDemosaicDispatch(const ZRQCFA_HANDLE& handle, const ZRQ_IMAGE& source,
                                  const ZRQ_IMAGE* destination, Request* done) {
  if (const ZRQ_STATUS status = CheckDestination(destination)) return status;
  Request request = MakeRequest(handle, source, *destination);
  if (!MethodServesPattern(request.run, request.data)) return kErrInvalidValue;
  if (const ZRQ_STATUS status = CheckSampleWidth(source, request.data)) return status;

  // Exchanging red and blue in the pattern makes a driver that stores red first put blue there:
  // pattern 0 becomes 1, whose sites are the same with the colours swapped. It must follow
  // MethodServesPattern, which judges the caller's pattern by its number.
  if (request.data.blueFirst) request.run.Pattern = ExchangeRedAndBlue(request.run.Pattern);
  const Driver driver = FindDemosaicDriver(request);
  // The driver gets a copy with the source possibly moved and the work area shortened. *done keeps
  // the full work area and the caller's source pointer, but also the exchanged pattern.
  driver(WithSourceApart(request));
  *done = request;
  return kOk;
}

// True for 1, 2, 4 and so on. The sign is tested first, because the most negative int has a single
// bit set once it is unsigned.
bool IsScale(int32_t scale) { return scale >= 1 && std::has_single_bit<uint32_t>(scale); }

ZRQ_STATUS CheckMatrix(const ZRQ_COLOR_CCM& matrix) {
  // The scale matters only to a fixed-point matrix. For the other types it is not looked at.
  const bool valid = matrix.nMatrixType == kMatrixFixed ? IsScale(matrix.nScale)
                                                        : matrix.nMatrixType <= kMatrixFloat;
  return valid ? kOk : kErrInvalidValue;
}

ZRQ_STATUS CheckTone(const ToneCurve& tone, const DataInfo& data) {
  if (tone.nToneType > kToneSrgbDecode) return kErrInvalidValue;
  if (tone.nToneType != kToneTable) return kOk;
  if (!tone.pToneTable) return kErrNullPointer;
  // The table has one entry for each output value, and its size in bytes must match exactly. A
  // maximum of 255 in one byte needs 256 bytes, and one of 4095 in two bytes needs 8192.
  const uint32_t size = (data.OutputMax() + 1) * data.OutputBytes();
  return tone.nToneTableSize == size ? kOk : kErrInvalidValue;
}

ZRQ_STATUS CheckClut(const ZRQCFA_CLUT& clut) {
  // The flag must be exactly 0 or 1. With 0 the other fields are not looked at, so they may hold
  // anything.
  if (clut.bEnable != 1) return clut.bEnable == 0 ? kOk : kErrInvalidValue;
  if (!clut.pTable) return kErrNullPointer;
  return clut.nSize >= 1 && IsScale(clut.nScale) ? kOk : kErrInvalidValue;
}

ZRQ_STATUS CheckPairs(const ZRQCFA_COLOR_IN& in) {
  if (in.bPairsEnable != 1) return in.bPairsEnable == 0 ? kOk : kErrInvalidValue;
  // The bounds are written as conditions to be met, so a NaN, which fails every comparison, is out
  // of range too.
  const auto inRange = [](const float(&pair)[2]) {
    return pair[0] >= -1 && pair[0] <= 1 && pair[1] >= 0 && pair[1] <= 2;
  };
  return std::ranges::all_of(in.pairs, inRange) ? kOk : kErrRange;
}

}  // namespace

ZRQ_STATUS ZrqCfaRunDemosaic(ZRQCFA_HANDLE& handle, ImageBlock& source, ImageBlock& destination) {
  if (const ZRQ_STATUS status = CheckMosaic(handle, source)) return status;
  Request request{};
  return ZrqCfaDemosaicDispatch(handle, *source, destination, &request);
}

ZRQ_STATUS ZrqCfaRunDemosaicColor(ZRQCFA_HANDLE& handle, const ZRQCFA_COLOR_IN& in,
                                  ImageBlock& destination) {
  const DataInfo data = DescribeDataType(handle.settings.DataType);
  // All five checks run before the loop looks at the first result, so each must bear input that
  // another one rejects. Their order in the list decides which status is returned. The destination
  // is checked only later, in the dispatch, so its status yields to these.
  for (const ZRQ_STATUS status : {CheckMosaic(handle, in.source), CheckMatrix(in.matrix),
                                  CheckTone(in.tone, data), CheckClut(in.clut), CheckPairs(in)}) {
    if (status != kOk) return status;
  }
  Request request{};
  const ZRQ_STATUS status = ZrqCfaDemosaicDispatch(handle, *in.source, destination, &request);
  // The colour stage works on the request as it was run, and only after the driver has written the
  // output.
  if (status == kOk) ZrqCfaColorStage(request, in);
  return status;
}

ZRQ_STATUS ZrqCfaRunDds(ZRQCFA_HANDLE& handle, const ZRQCFA_DDS_IN& in, ImageBlock& destination) {
  if (const ZRQ_STATUS status = CheckMosaic(handle, in.source)) return status;
  if (!in.curve) return kErrNullPointer;
  if (const ZRQ_STATUS status = CheckDestination(destination)) return status;
  Request request = MakeRequest(handle, *in.source, *destination);
  // Only Bayer patterns are served here, and no data type of 14 bits.
  if (!request.sites().IsBayer() || request.data.bits == 14) return kErrInvalidValue;
  if (in.count < 1 || in.count > kNoiseCurveEntries) return kErrPointCount;
  if (const ZRQ_STATUS status = CheckSampleWidth(*in.source, request.data)) return status;

  // The pattern goes to the driver as the caller set it, without the exchange that the demosaic
  // path makes for blue first.
  request.curve = in.curve;
  const Driver driver = FindDdsDriver(request);
  driver(WithSourceApart(request));
  return kOk;
}

ZRQ_STATUS ZrqCfaRunSpecial(ZRQCFA_HANDLE& handle, ImageBlock& source, ImageBlock& destination) {
  if (const ZRQ_STATUS status = ZrqCheckImage(source)) return status;
  if (!handle.Takes(*source)) return kErrImageSize;
  if (const ZRQ_STATUS status = CheckDestination(destination)) return status;
  const Settings& settings = handle.settings;
  // Half size exists for one pattern, one method family and two data types. The source's format is
  // not restricted to mosaics here: only its sample width is checked.
  if (settings.Pattern != kPatternRbgg || MethodOf(settings.Method) != kMethodNh ||
      (settings.DataType != kData8ToRgb8 && settings.DataType != kData12ToRgb8)) {
    return kErrInvalidValue;
  }
  Request request = MakeRequest(handle, *source, *destination);
  if (const ZRQ_STATUS status = CheckSampleWidth(*source, request.data)) return status;

  // The output follows the step, although the source is read as packed.
  request.halfSizeStep = ptrdiff_t{3} * (source->step[0] / 2);
  // The step is halved before it is tripled, so a source step of 640 gives 960 bytes, enough for
  // 320 pixels of three bytes. WithSourceApart reads it to find the output's extent.
  const Driver driver = FindHalfSizeDriver(request);
  driver(WithSourceApart(request));
  // The destination's description changes only on success. A request that fails has returned
  // before this.
  destination->step[0] = static_cast<int32_t>(request.halfSizeStep);
  destination->width = request.width / 2;
  destination->height = request.height / 2;
  return kOk;
}

}  // namespace zrq::cfa
