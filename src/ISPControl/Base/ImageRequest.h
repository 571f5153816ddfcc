// The steps that the handlers of image requests share. Sizes are 64-bit throughout, so an image
// whose size does not fit 32 bits finds every buffer too short.

#pragma once

#include <cstdint>

#include "ZrISPControl.h"
#include "algo/runtime/image.h"
#include "os/system.h"
#include "src/Tools/PixelFormat.h"

namespace zrisp {

inline bool HasBuffers(const ImageProcParam& param) { return param.pSrcBuf && param.pDstBuf; }

// Bytes of the source image; 0 for an unknown pixel type.
inline uint64_t SourceSize(const ImageProcParam& param) {
  return GetPixelSize(param.nWidth, param.nHeight, param.enSrcPixelType);
}

// If the destination is too small, tells the caller what it takes.
inline ZR_ISP_STATUS CheckDestination(ImageProcParam& param, uint64_t neededSize) {
  if (param.nDstBufSize >= neededSize) return ZR_ISP_OK;
  param.nDstLen = SaturateSize(neededSize);
  return ZR_ISP_E_BUFFER_SIZE;
}

// Describes an image with packed rows to an algorithm library.
inline ZR_ISP_STATUS DescribeImage(uint32_t enPixelType, uint32_t width, uint32_t height,
                                   const void* pixels, zrq::ZRQ_IMAGE* image) {
  *image = {};
  uint32_t channels = 0;
  if (const ZR_ISP_STATUS status = GetPixelType(enPixelType, nullptr, &channels, &image->format)) {
    return status;
  }
  image->width = static_cast<int32_t>(width);
  image->height = static_cast<int32_t>(height);
  image->step[0] = static_cast<int32_t>(width * channels);
  image->plane[0] = image->planeAlt[0] = const_cast<void*>(pixels);
  return ZR_ISP_OK;
}

// Tells the caller what now lies in the destination.
inline void ReportResult(ImageProcParam& param, uint32_t enPixelType, uint32_t width,
                         uint32_t height) {
  param.nDstWidth = width;
  param.nDstHeight = height;
  param.enDstPixelType = enPixelType;
  param.nDstLen = SaturateSize(GetPixelSize(width, height, enPixelType));
}

// Times a library call for the "cost" of the log.
class Stopwatch {
 public:
  double Milliseconds() const { return os::GetTickMs() - start_; }

 private:
  double start_ = os::GetTickMs();
};

}  // namespace zrisp
