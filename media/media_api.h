// The interface of the rotate and flip library, libZezedEvodizo.so.

#pragma once

#include <cstdint>

enum MediaPixelFormat : int32_t { kMediaMono8 = 0, kMediaRgb8 = 27, kMediaBgr8 = 30 };

// Clockwise.
enum MediaAngle : int32_t { kMediaRotate90 = 1, kMediaRotate180 = 2, kMediaRotate270 = 3 };

enum MediaFlipType : int32_t {
  kMediaFlipVertical = 1,    // Exchanges top and bottom.
  kMediaFlipHorizontal = 2,  // Exchanges left and right.
};

inline constexpr uint32_t kMediaOk = 0;
inline constexpr uint32_t kMediaErrBufferSize = 0x80000002;
inline constexpr uint32_t kMediaErrParameter = 0x80000004;

// The two buffers must not overlap. Pitches are in bytes.
struct MediaImages {
  int32_t pixelFormat;
  uint32_t width;  // in: the source's; out: the result's
  uint32_t height;
  uint32_t sourcePitch;
  const void* source;
  uint32_t sourceLength;
  uint32_t destinationPitch;
  void* destination;
  uint32_t outputLength;  // out: bytes written, or needed if the destination is too small
  uint32_t destinationSize;
};

struct MediaRotateParam {
  MediaImages images;
  int32_t angle;
  uint32_t reserved[9] = {64};
};

struct MediaFlipParam {
  MediaImages images;
  int32_t flipType;
  uint32_t reserved[8] = {};
};

#pragma GCC visibility push(default)
extern "C" {

void* ZR_MP_CreateHandle();
void ZR_MP_DestroyHandle(void* handle);
uint32_t ZR_MP_GetVersion();
// A refused request writes no pixel.
uint32_t ZR_MP_Rotate(void* handle, MediaRotateParam* request);
uint32_t ZR_MP_Flip(void* handle, MediaFlipParam* request);
}
#pragma GCC visibility pop
