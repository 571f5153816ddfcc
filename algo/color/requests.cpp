// The entries of the image requests. The order of the checks decides which code a caller gets for a
// request with several faults, and like faults have different codes in different requests; both
// are part of the interface.

#include <algorithm>

#include "algo/color/chain.h"
#include "algo/color/checks.h"
#include "algo/color/fringe/fringe.h"
#include "algo/color/handle.h"

namespace zrq::color {
namespace {

// Accepts 8, 10, 12, 14 and 16 bits; an odd depth such as 9 is refused.
bool IsDepth(int32_t bits) { return bits >= 8 && bits <= 16 && bits % 2 == 0; }
bool HasPixels(const ZRQ_IMAGE& image) { return image.width > 0 && image.height > 0; }

// kCcmNone excuses the scale, since Matrix::Of then returns before it reads one. With other types
// 0 and 1024 pass and 1000 does not.
bool HasScale(const ZRQ_COLOR_CCM& ccm) {
  return ccm.fixed.type == kCcmNone || IsMatrixScale(ccm.fixed.scale);
}

// Every value but 1, even 2 or -1, means off and is no error.
bool IsEnabled(const ZRQ_COLOR_SIXAXIS& sixAxis) { return sixAxis.enable == 1; }
bool IsValid(const ZRQ_COLOR_SIXAXIS& sixAxis) {
  return !IsEnabled(sixAxis) || InRange(sixAxis.axes);
}

std::optional<AxisFactors> FactorsOf(const ZRQ_COLOR_SIXAXIS& sixAxis) {
  return IsEnabled(sixAxis) ? std::optional(AxisFactors(sixAxis.axes)) : std::nullopt;
}

// For the requests that ignore a matrix of floats.
std::optional<Matrix> QuantisedOnly(const ZRQ_COLOR_CCM& ccm) {
  return ccm.fixed.type == kCcmQuantised ? Matrix::Of(ccm) : std::nullopt;
}

// The last stage of a request other than gamma itself knows neither direction nor sRGB decoding.
const uint16_t* OutputTone(Handle& handle, ZRQ_COLOR_GAMMA gamma, int bits) {
  // A null pointer leaves the tone stage out, so a gamma that does not encode is ignored here,
  // whereas ZrqColorCcmApply refuses it before the call. `gamma` is a copy, so forcing the
  // direction leaves the request as it was.
  if (!IsEncoding(gamma)) return nullptr;
  gamma.direction = kGammaForward;
  return *handle.tone.TableFor(gamma, bits);
}

// `steps` is the number of row steps to report: 1 for ZrqColorWbApply and ZrqColorPipeline, 3 for
// ZrqColorPurpleFringe. They call this after the pixels are written, so the stages still see the
// destination as the caller described it.
void DescribeLike(const ZRQ_IMAGE& source, int steps, ZRQ_IMAGE& destination) {
  destination.format = source.format;
  destination.width = source.width;
  destination.height = source.height;
  std::copy_n(source.step, steps, destination.step);
}

// The direction matters only for an exponent or a curve. Other types just have to lie between
// kGammaNone and kGammaSrgbDecode, so a stray direction passes with them.
bool IsValid(const ZRQ_COLOR_GAMMA& gamma) {
  const bool directed = gamma.direction == kGammaForward || gamma.direction == kGammaInverse;
  switch (gamma.type) {
    case kGammaValue: return directed && HasExponent(gamma);
    case kGammaCurve: return directed;
    default: return gamma.type >= kGammaNone && gamma.type <= kGammaSrgbDecode;
  }
}

enum class Method { kCalculate, kLookup };

ZRQ_STATUS ApplyClut(Handle& handle, const ZRQISP_COLOR_CLUT_PROC_IN& in, const ZRQ_IMAGE& out,
                     Method method) {
  const Layout layout(in.source);
  // The whole list is evaluated before FirstFailure picks a code, so no entry may count on an
  // earlier one having passed. A test that needs another to hold first has to be joined to it with
  // &&.
  if (const ZRQ_STATUS status = FirstFailure({
          {in.clut.lattice != nullptr, kErrNullPointer},
          {layout.IsPacked(), kErrRange},
          {layout.HasPlanes(in.source) && HasCurve(in.gamma), kErrNullPointer},
          {HasScale(in.matrix) && in.clut.scale > 0 && in.clut.HasValidSize(), kErrRange},
          {IsDepth(in.bits) && HasPixels(in.source), kErrRange},
          {layout.HasPlanes(out), kErrNullPointer},
      })) {
    return status;
  }
  Stages stages{.matrix = QuantisedOnly(in.matrix), .tone = OutputTone(handle, in.gamma, in.bits)};
  // `method` matters only for 8-bit samples; deeper ones work from the nodes either way. The RGB
  // table has an entry of 3 bytes for each of the 256³ byte colours and cannot serve them.
  if (in.bits > 8) {
    stages.nodes = handle.tables.NodesFor(in.clut);
  } else if (method == Method::kLookup) {
    stages.rgbTable = handle.tables.RgbTableFor(in.clut, handle.workers);
  } else {
    stages.cells = handle.tables.CellsFor(in.clut);
  }
  ZrqColorTransform(stages, in.source, in.bits, out, handle.workers);
  return kOk;
}

// Leaves the axes and the destination to the callers, which test them in opposite orders. With
// both at fault ZrqColorSixAxisApplyCalc answers kErrNullPointer and ZrqColorSixAxisApplyLookup
// kErrRange.
ZRQ_STATUS CheckSixAxisRequest(const ZRQISP_COLOR_SIXAXIS_PROC_IN& in) {
  const Layout layout(in.source);
  return FirstFailure({
      {layout.IsPackedRgb8(), kErrImageFormat},
      {layout.HasPlanes(in.source) && HasCurve(in.gamma), kErrNullPointer},
      {HasScale(in.matrix) && in.bits == 8 && HasPixels(in.source), kErrRange},
  });
}

}  // namespace

// Checks in two groups and rewrites the request's matrix between them, so `in` is not const. A
// request that fails in the second group still comes back with kCcmNone replaced by an explicit
// identity.
ZRQ_STATUS ZrqColorCcmApply(Handle& handle, ZRQISP_COLOR_CCM_PROC_IN& in, const ZRQ_IMAGE& out) {
  const Layout layout(in.source);
  ZRQ_COLOR_QCCM& fixed = in.matrix.fixed;
  // An image that is not RGB skips the plane test here and is refused for its format only in the
  // second group, so a bad scale or depth outranks a wrong format.
  if (const ZRQ_STATUS status = FirstFailure({
          {(!layout.IsRgb() || layout.HasPlanes(in.source)) && HasCurve(in.gamma), kErrNullPointer},
          {IsMatrixScale(fixed.scale), kErrRange},
          {fixed.type >= kCcmNone && fixed.type <= kCcmQuantised && IsDepth(in.bits), kErrRange},
          {HasPixels(in.source), kErrImageSize},
      })) {
    return status;
  }
  // Has to precede the rewrite below: from kCcmNone it gets no matrix and the stage is skipped.
  // Taken afterwards, it would run an identity over every pixel.
  Stages stages{.matrix = Matrix::Of(in.matrix)};
  if (fixed.type == kCcmNone) {
    // The identity is in units of the scale: 1024 gives a diagonal of 1024, and a scale below 1 is
    // replaced by 1.
    const int32_t one = std::max(fixed.scale, 1);
    fixed = {{one, 0, 0, 0, one, 0, 0, 0, one}, one, kCcmQuantised};
  }
  if (const ZRQ_STATUS status = FirstFailure({
          {layout.IsRgb(), kErrImageFormat},
          {IsEncoding(in.gamma), kErrRange},
          {layout.HasPlanes(out), kErrNullPointer},
      })) {
    return status;
  }
  stages.tone = OutputTone(handle, in.gamma, in.bits);
  ZrqColorTransform(stages, in.source, in.bits, out, handle.workers);
  return kOk;
}

ZRQ_STATUS ZrqColorGamma(Handle& handle, const ZRQISP_COLOR_GAMMA_PROC_IN& in,
                         const ZRQ_IMAGE& out) {
  const Layout layout(in.source);
  if (const ZRQ_STATUS status = FirstFailure({
          {layout.IsMono() || layout.IsRgb(), kErrImageFormat},
          {handle.Takes(in.source), kErrImageSize},
          {layout.HasPlanes(in.source) && layout.HasPlanes(out), kErrNullPointer},
          {layout.HasPackedRows(in.source), kErrImageStep},
          {HasCurve(in.gamma), kErrNullPointer},
          {IsValid(in.gamma) && IsDepth(in.bits), kErrInvalidValue},
      })) {
    return status;
  }
  // Asks TableFor directly, since OutputTone would force the direction to forward and drop types
  // that do not encode. An empty optional is refused, while the pointer inside is handed on
  // unexamined.
  const std::optional<const uint16_t*> tone = handle.tone.TableFor(in.gamma, in.bits);
  if (!tone) return kErrInvalidValue;
  ZrqColorTransform({.tone = *tone}, in.source, in.bits, out, handle.workers);
  return kOk;
}

ZRQ_STATUS ZrqColorWbApply(Handle& handle, const ZRQISP_COLOR_WB_PROC_IN& in, ZRQ_IMAGE& out) {
  const Layout layout(in.source);
  // The extra gain is tested before its flag, but only when the flag is 1. A gain of 300 answers
  // kErrExtraGain with a flag of 1, and kErrExtraGainFlag with a flag of 2.
  if (const ZRQ_STATUS status = FirstFailure({
          {layout.IsRgb8(), kErrImageFormat},
          {handle.Takes(in.source), kErrImageSize},
          {layout.HasPlanes(in.source) && layout.HasPlanes(out), kErrImagePlane},
          {layout.HasPackedRows(in.source), kErrImageStep},
          {in.useExtraGain != 1 || (in.extraGain >= 0 && in.extraGain <= 255), kErrExtraGain},
          {in.useExtraGain == 0 || in.useExtraGain == 1, kErrExtraGainFlag},
      })) {
    return status;
  }
  // A type that names no gains, such as kCcmNone, is no error: the stage stays empty.
  Stages stages{.gains = Matrix::OfGains(in.gains)};
  // The extra gain takes the matrix slot, which this request does not use otherwise, and is not
  // multiplied into the gains.
  if (in.useExtraGain) stages.matrix = Matrix::OfGain(in.extraGain);
  ZrqColorTransform(stages, in.source, 8, out, handle.workers);
  DescribeLike(in.source, 1, out);
  return kOk;
}

ZRQ_STATUS ZrqColorPipeline(Handle& handle, const ZRQISP_COLOR_PIPELINE_PROC_IN& in,
                            ZRQ_IMAGE& out) {
  const Layout layout(in.source);
  if (const ZRQ_STATUS status = FirstFailure({
          {layout.IsPackedRgb8(), kErrImageFormat},
          {layout.HasPlanes(in.source), kErrNullPointer},
          {layout.HasPlanes(out), kErrImagePlane},
          {layout.HasPackedRows(in.source), kErrImageStep},
          {handle.Takes(in.source), kErrImageSize},
          {HasCurve(in.gamma), kErrNullPointer},
          {HasScale(in.matrix) && HasScale(in.gains), kErrRange},
          {in.bits == 8 && IsValid(in.sixAxis), kErrRange},
      })) {
    return status;
  }
  // Each field may come out empty, which leaves its stage out. Matrix::Of, unlike QuantisedOnly,
  // lets a matrix of floats count here.
  const Stages stages{.gains = Matrix::OfGains(in.gains),
                      .matrix = Matrix::Of(in.matrix),
                      .sixAxis = FactorsOf(in.sixAxis),
                      .tone = OutputTone(handle, in.gamma, in.bits)};
  ZrqColorTransform(stages, in.source, in.bits, out, handle.workers);
  DescribeLike(in.source, 1, out);
  return kOk;
}

ZRQ_STATUS ZrqColorClutApplyCalc(Handle& handle, const ZRQISP_COLOR_CLUT_PROC_IN& in,
                                 const ZRQ_IMAGE& out) {
  return ApplyClut(handle, in, out, Method::kCalculate);
}

ZRQ_STATUS ZrqColorClutApplyLookup(Handle& handle, const ZRQISP_COLOR_CLUT_PROC_IN& in,
                                   const ZRQ_IMAGE& out) {
  return ApplyClut(handle, in, out, Method::kLookup);
}

ZRQ_STATUS ZrqColorSixAxisApplyCalc(Handle& handle, const ZRQISP_COLOR_SIXAXIS_PROC_IN& in,
                                    const ZRQ_IMAGE& out) {
  if (const ZRQ_STATUS status = CheckSixAxisRequest(in)) return status;
  if (!out.plane[0]) return kErrNullPointer;
  if (!IsValid(in.sixAxis)) return kErrRange;
  // A matrix of floats is applied here but ignored by ZrqColorSixAxisApplyLookup, so the two can
  // answer the same request with different pixels.
  const Stages stages{.matrix = Matrix::Of(in.matrix),
                      .sixAxis = FactorsOf(in.sixAxis),
                      .tone = OutputTone(handle, in.gamma, in.bits)};
  ZrqColorTransform(stages, in.source, in.bits, out, handle.workers);
  return kOk;
}

ZRQ_STATUS ZrqColorSixAxisApplyLookup(Handle& handle, const ZRQISP_COLOR_SIXAXIS_PROC_IN& in,
                                      const ZRQ_IMAGE& out) {
  if (const ZRQ_STATUS status = CheckSixAxisRequest(in)) return status;
  // Axes that the table serves are not used, so they may lie a rounding beyond their range.
  if (!IsValid(in.sixAxis) && !handle.tables.Holds(in.sixAxis.axes)) return kErrRange;
  if (!out.plane[0]) return kErrNullPointer;
  Stages stages{.matrix = QuantisedOnly(in.matrix), .tone = OutputTone(handle, in.gamma, in.bits)};
  // With the axes off no table is asked for, and just the matrix and the tone remain.
  if (IsEnabled(in.sixAxis)) {
    stages.rgbTable = handle.tables.RgbTableFor(in.sixAxis.axes, handle.workers);
  }
  ZrqColorTransform(stages, in.source, in.bits, out, handle.workers);
  return kOk;
}

ZRQ_STATUS ZrqColorPurpleFringe(Handle& handle, const ZRQISP_COLOR_FRINGE_PROC_IN& in,
                                ZRQISP_COLOR_FRINGE_PROC_OUT& out) {
  const ZRQ_IMAGE& source = in.source;
  const ZRQ_COLOR_ROI& roi = in.roi;
  const Layout layout(source);
  // Both ends count: a side of exactly kMinSide passes, and so does one as long as the image's.
  const auto fits = [](int32_t side, int32_t whole) { return side >= kMinSide && side <= whole; };
  if (const ZRQ_STATUS status = FirstFailure({
          {layout.IsRgb8(), kErrImageFormat},
          {layout.HasPlanes(source) && layout.HasPlanes(out.destination), kErrImagePlane},
          {handle.Takes(source), kErrImageSize},
          {layout.HasPackedRows(source), kErrImageStep},
          {fits(roi.width, source.width) && fits(roi.height, source.height), kErrRoiSize},
          {roi.LiesIn(source), kErrRoiPosition},
      })) {
    return status;
  }
  // What lies around the region has been copied even if the kernel is then refused.
  CopyAround(roi, source, out.destination);
  // The settings come from the handle and not from the request, so whatever it holds at this
  // moment applies.
  const FringeSettings settings{static_cast<int>(handle.settings.KernelSize),
                                static_cast<FringeMethod>(handle.settings.MethodType),
                                static_cast<int>(handle.settings.EdgeThreshold)};
  const int kernel = settings.kernelSize;
  // The size must be odd, which gives the window a centre pixel, and may equal but not exceed
  // either side of the region.
  if (kernel % 2 == 0 || kernel > roi.width || kernel > roi.height) return kErrKernelSize;
  ZrqColorPurpleFringeRun(settings, roi, source, out.destination, handle.scratch, handle.workers);
  DescribeLike(source, 3, out.destination);
  return kOk;
}

}  // namespace zrq::color
