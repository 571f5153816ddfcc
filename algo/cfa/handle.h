// What a handle holds, and the entries that ZRQCFA_Process leads to. An entry checks its whole
// request before a pixel is written; nothing below it checks anything.

#pragma once

#include <cstddef>
#include <cstdint>

#include "algo/cfa/cfa.h"
#include "algo/cfa/request.h"
#include "algo/runtime/bands.h"

namespace zrq::cfa {

struct ZRQCFA_HANDLE {
  // Whether an image is at least 4 × 4 and no larger than the one the handle was created for.
  bool Takes(const ZRQ_IMAGE& image) const {
    return image.width >= kMinSide && image.width <= nWidth && image.height >= kMinSide &&
           image.height <= nHeight;
  }

  int32_t nWidth;
  int32_t nHeight;
  uint32_t nModuEnable;
  Settings settings;
  std::byte* work;
  Workers workers;
  uint64_t affinity;
};

// The block that is nothing but a pointer to an image.
using ImageBlock = ZRQ_IMAGE* const;

ZRQ_STATUS ZrqCfaRunDemosaic(ZRQCFA_HANDLE& handle, ImageBlock& source, ImageBlock& destination);
ZRQ_STATUS ZrqCfaRunDemosaicColor(ZRQCFA_HANDLE& handle, const ZRQCFA_COLOR_IN& in,
                                  ImageBlock& destination);
ZRQ_STATUS ZrqCfaRunDds(ZRQCFA_HANDLE& handle, const ZRQCFA_DDS_IN& in, ImageBlock& destination);
ZRQ_STATUS ZrqCfaRunSpecial(ZRQCFA_HANDLE& handle, ImageBlock& source, ImageBlock& destination);

ZRQ_STATUS ZrqCfaRunRgbToMono(ZRQCFA_HANDLE& handle, ImageBlock& source, ImageBlock& destination);
ZRQ_STATUS ZrqCfaRunPackedToPlanar(ZRQCFA_HANDLE& handle, ImageBlock& source,
                                   ImageBlock& destination);
ZRQ_STATUS ZrqCfaRunPlanarToPacked(ZRQCFA_HANDLE& handle, ImageBlock& source,
                                   ImageBlock& destination);

}  // namespace zrq::cfa
