// The entries of the requests that denoise an image. The order of the checks decides which code a
// caller gets for a request with several faults, and is part of the interface.

#include <algorithm>

#include "algo/denoise/filters.h"
#include "algo/denoise/image_checks.h"

namespace zrq::denoise {
namespace {

ZRQ_STATUS CheckImages(const ZrqDenoiseHandle& handle, const ZRQ_IMAGE* source,
                       const ZRQ_IMAGE* destination, Family family) {
  if (!HasPlanes(source, source, family) || !HasPlanes(destination, source, family)) {
    return kErrImagePlane;
  }
  return CheckImage(handle, *source, family);
}

// BF serves both families, and each has a block method of its own.
ZRQ_STATUS CheckMethod(const Settings& settings, Family family) {
  const Method blockMethod = family == Family::kBayer ? kMethodSwwalsh : kMethodSwdct;
  const bool served = settings.DenoiseMethod == kMethodBf || settings.DenoiseMethod == blockMethod;
  return served ? kOk : kErrMethod;
}

ZRQ_IMAGE ShapedLike(const ZRQ_IMAGE& source, ZRQ_IMAGE destination, Family family) {
  destination.format = source.format;
  destination.width = source.width;
  destination.height = source.height;
  std::copy_n(source.step, family == Family::kBayer ? 1 : 3, destination.step);
  return destination;
}

// Completes a request that so far says only where the noise comes from, and runs it.
ZRQ_STATUS RunFilter(const ZrqDenoiseHandle& handle, Family family, const ZRQ_IMAGE& source,
                     ZRQ_IMAGE& destination, FilterRequest request) {
  request.source = source;
  request.destination = ShapedLike(source, destination, family);
  request.format = *DescribeFormat(source.format);
  request.settings = handle.settings;
  request.workers = handle.workers;
  request.tier = CurrentTier();
  request.work = handle.Work();

  SetSourceApart(request);
  const Filter filter = FindFilter(request);
  if (const ZRQ_STATUS status = filter(request)) return status;
  if (request.profile) request.profile->WriteHeaderBack();
  destination = request.destination;
  return kOk;
}

}  // namespace

template <Family kFamily>
ZRQ_STATUS ZrqDenoiseSpatialFront(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_SPATIAL_IN& in,
                                  ZRQISP_DENOISE_SPATIAL_OUT& out) {
  const ZRQ_IMAGE* source = in.pSrcImage;
  if (const ZRQ_STATUS status = CheckImages(handle, source, out.pDstImage, kFamily)) return status;
  std::optional<ProfileView> view;
  if (const ZRQ_STATUS status =
          ZrqNoiseProfileValidate(in.pProfile, in.nProfileLen, {source->format, in.fGain}, &view)) {
    return status;
  }
  if (const ZRQ_STATUS status = CheckMethod(handle.settings, kFamily)) return status;
  return RunFilter(handle, kFamily, *source, *out.pDstImage, {.profile = &*view, .gain = in.fGain});
}

template <Family kFamily>
ZRQ_STATUS ZrqDenoiseCurveFront(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_CURVE_SPATIAL_IN& in,
                                ZRQISP_DENOISE_SPATIAL_OUT& out) {
  // Mono and RGB images cannot be denoised under a curve, but their requests are still checked.
  constexpr bool kAvailable = kFamily == Family::kBayer;
  const ZRQ_IMAGE* source = in.pSrcImage;
  if (const ZRQ_STATUS status = CheckImages(handle, source, out.pDstImage, kFamily)) return status;
  if (kAvailable && !in.pCurve[0]) return kErrNullPointer;
  if (in.nCurveLen < sizeof(ZrqNoiseCurve)) return kErrTooShort;
  if (const ZRQ_STATUS status = CheckMethod(handle.settings, kFamily)) return status;
  if (!kAvailable) return kErrFailed;
  const auto curve = LoadUnaligned<ZrqNoiseCurve>(in.pCurve[0]);
  return RunFilter(handle, kFamily, *source, *out.pDstImage, {.curve = &curve});
}

template decltype(ZrqDenoiseSpatialFront<Family::kBayer>) ZrqDenoiseSpatialFront<Family::kBayer>;
template decltype(ZrqDenoiseSpatialFront<Family::kMono>) ZrqDenoiseSpatialFront<Family::kMono>;
template decltype(ZrqDenoiseCurveFront<Family::kBayer>) ZrqDenoiseCurveFront<Family::kBayer>;
template decltype(ZrqDenoiseCurveFront<Family::kMono>) ZrqDenoiseCurveFront<Family::kMono>;

}  // namespace zrq::denoise
