// The one place where the control layer knows the pixel types of the public header. A type that is
// not listed here is not supported anywhere.

#pragma once

#include <cstdint>
#include <optional>

#include "ZrISPControl.h"
#include "algo/runtime/image.h"

namespace zrisp {

// width × height × bits / 8, rounded down; the largest 64-bit number if that does not fit.
uint64_t GetImageBytes(uint32_t nWidth, uint32_t nHeight, uint32_t nBitsPerPixel);

// Bytes of an image; 0 for an unlisted type.
uint64_t GetPixelSize(uint32_t nWidth, uint32_t nHeight, uint32_t enPixelType);

// Bits of a sample; 0 for an unlisted type and for YUV.
uint32_t GetBitDepth(uint32_t enPixelType);

// Whether the samples lie in 16-bit words: those of more than 8 bits that are not packed.
bool HasSampleWords(uint32_t enPixelType);

// The algorithms' ZRQ_IMAGE_FORMAT for a pixel type. pbIsBayer and pnChannels may be null.
ZR_ISP_STATUS GetPixelType(uint32_t enPixelType, uint8_t* pbIsBayer, uint32_t* pnChannels,
                           uint32_t* pnAlgType);

// What that format says; nothing for a pixel type that has none.
std::optional<zrq::FormatInfo> DescribePixelType(uint32_t enPixelType);

// The way back, which the 16-bit colour formats do not have.
ZR_ISP_STATUS AlgTypeToPixelType(uint32_t nAlgType, uint32_t* penPixelType);

constexpr uint32_t GetBitsPerPixel(uint32_t enPixelType) { return enPixelType >> 16 & 0xFF; }

// A size for a 32-bit field. One that does not fit never turns into a small one.
constexpr uint32_t SaturateSize(uint64_t bytes) {
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

}  // namespace zrisp
