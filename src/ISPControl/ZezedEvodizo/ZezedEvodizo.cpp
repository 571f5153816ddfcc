/*
 * Rotates and flips images by handing them to the media library. Init loads the library, reads the
 * parameters and creates the media handle, in that order, since the handle comes from an entry of
 * the library. Rotate and Flip translate the pixel type, describe both buffers in a request struct
 * and pass it through Call, which copies the results into the caller's parameters.
 */
#include "src/ISPControl/ZezedEvodizo/ZezedEvodizo.h"

#include <optional>

#include "src/Tools/PixelFormat.h"

namespace zrisp {
namespace {

constexpr LogSource kLog("..\\src\\ISPControl\\ZezedEvodizo\\ZezedEvodizo");

constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kDetail,
    "SetValue Key[%s], Value[%d]",
    "SetValue Key[%s], Value[%f]",
    "SetValue Key[%s], Value[%s]",
    "SetValue Key[%s], IntArrayLen[%d]",
    "SetValue Key[%s], FloatArrayLen[%d]",
};

std::optional<MediaPixelFormat> GetMediaPixelType(uint32_t enPixelType) {
  switch (enPixelType) {
    case ZR_PIXEL_MONO8: return kMediaMono8;
    case ZR_PIXEL_RGB8: return kMediaRgb8;
    case ZR_PIXEL_BGR8: return kMediaBgr8;
    default:
      kLog.Error("not support pixel type Ret[0x%x]", ZR_ISP_E_NOT_SUPPORTED);
      return std::nullopt;
  }
}

// The buffers' lengths go along unchecked: judging them is the library's job.
MediaImages DescribeImages(const ImageProcParam& param, MediaPixelFormat format,
                           uint32_t resultWidth) {
  // Only one-byte and three-byte pixels get this far, so the division is exact. An RGB8 image 1920
  // wide has a source pitch of 1920 * 3 = 5760 bytes.
  const uint64_t pixelBytes = GetBitsPerPixel(param.enSrcPixelType) / 8;
  return {.pixelFormat = format,
          .width = param.nWidth,
          .height = param.nHeight,
          .sourcePitch = SaturateSize(param.nWidth * pixelBytes),
          .source = param.pSrcBuf,
          .sourceLength = param.nSrcBufLen,
          .destinationPitch = SaturateSize(resultWidth * pixelBytes),
          .destination = param.pDstBuf,
          .destinationSize = param.nDstBufSize};
}

// Takes the request by value, so the library writes its results into this copy and they are read
// from there. A missing entry counts as a library that failed to load.
template <class Request>
ZR_ISP_STATUS Call(uint32_t (*entry)(void*, Request*), void* hMP, Request request,
                   ImageProcParam& param, LogFormat<ZR_ISP_STATUS> failure) {
  const ZR_ISP_STATUS status = entry ? entry(hMP, &request) : ZR_ISP_E_LOAD_LIBRARY;
  // Set before the status is judged, so the length reaches the caller on failure too. Width,
  // height and pixel type are set only on success.
  param.nDstLen = request.images.outputLength;
  if (status != ZR_ISP_OK) {
    kLog.Error(failure, status);
    return status;
  }
  param.nDstWidth = request.images.width;
  param.nDstHeight = request.images.height;
  param.enDstPixelType = param.enSrcPixelType;
  return ZR_ISP_OK;
}

}  // namespace

CZezedEvodizo::~CZezedEvodizo() {
  // The handle is null if Init failed early, and the entry may be missing.
  if (hMP_ && library_.destroyHandle) library_.destroyHandle(hMP_);
}

ZR_ISP_STATUS CZezedEvodizo::Init(const InitInfo* /*pstInfo*/, const char* pcConfigFile) {
  if (const ZR_ISP_STATUS status = LoadMediaLibrary(&library_)) return status;
  if (const ZR_ISP_STATUS status = LoadParamList(pcConfigFile)) return status;
  return CreateMediaHandle();
}

ZR_ISP_STATUS CZezedEvodizo::CreateMediaHandle() {
  if (library_.createHandle) {
    hMP_ = library_.createHandle();
  } else {
    kLog.Error("ZR_MP_CreateHandle is null , may load libary failed.");
  }
  return hMP_ ? ZR_ISP_OK : ZR_ISP_E_LOAD_LIBRARY;
}

uint32_t CZezedEvodizo::GetVersion() {
  // Needs only the loaded library, not the media handle. Without the entry the version is 0.
  if (library_.getVersion) return library_.getVersion();
  kLog.Error("API_MP_GetVersion is null , may load libary failed.");
  return 0;
}

ZR_ISP_STATUS CZezedEvodizo::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  record = updated;
  LogStoredValue(kLog, kSetValueTexts, record);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CZezedEvodizo::Process(uint32_t /*enPrcType*/, void* pstParam, uint32_t nParamSize) {
  static constexpr Route kRoutes[] = {
      RouteImage<&CZezedEvodizo::Rotate>(ZR_ISP_TYPE_ROTATE, Overlaps::kAny),
      RouteImage<&CZezedEvodizo::Flip>(ZR_ISP_TYPE_FLIP, Overlaps::kAny),
  };
  // Every process type counts as an image request: callers rely on that.
  return Dispatch(kRoutes, ZR_ISP_PRC_IMAGE, pstParam, nParamSize);
}

ZR_ISP_STATUS CZezedEvodizo::Rotate(ImageProcParam& param) {
  const std::optional<MediaPixelFormat> format = GetMediaPixelType(param.enSrcPixelType);
  if (!format) return ZR_ISP_E_NOT_SUPPORTED;
  const int32_t angle = IntegerOf(FindUnkeyed("RotationAngle"));
  // The allowed angles are consecutive constants, not degrees, so a range test is enough.
  if (angle < kMediaRotate90 || angle > kMediaRotate270) {
    kLog.Error("not support angle Ret[0x%x]", ZR_ISP_E_NOT_SUPPORTED);
    return ZR_ISP_E_NOT_SUPPORTED;
  }
  // A quarter turn swaps the sides. Turning a 1920x1080 RGB8 image by 90 gives rows of 1080
  // pixels, so the destination pitch is 3240 bytes; by 180 it stays 5760.
  const uint32_t resultWidth = angle == kMediaRotate180 ? param.nWidth : param.nHeight;
  const MediaRotateParam request{DescribeImages(param, *format, resultWidth), angle};
  return Call(library_.rotate, hMP_, request, param, "ZR_MP_Rotate failed Ret[0x%x].");
}

ZR_ISP_STATUS CZezedEvodizo::Flip(ImageProcParam& param) {
  const std::optional<MediaPixelFormat> format = GetMediaPixelType(param.enSrcPixelType);
  if (!format) return ZR_ISP_E_NOT_SUPPORTED;
  // A flip keeps the width, so both pitches are equal. "FlipType" is passed on without a range
  // test, unlike the angle.
  const MediaFlipParam request{DescribeImages(param, *format, param.nWidth),
                               IntegerOf(FindUnkeyed("FlipType"))};
  return Call(library_.flip, hMP_, request, param, "ZR_MP_Flip failed Ret[0x%x].");
}

}  // namespace zrisp
