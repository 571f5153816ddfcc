// What a handle holds, and the entries that ZRQISP_ENHANCE_Process leads to. An entry checks its
// request; nothing below it checks anything.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/enhance/core.h"
#include "algo/enhance/enhance.h"
#include "algo/enhance/lce/tables.h"
#include "algo/enhance/sharpen/gaussian.h"

namespace zrq::enhance {

inline constexpr int kMinSide = 8;

struct ZRQISP_ENHANCE_HANDLE {
  int32_t nWidth;
  int32_t nHeight;
  uint32_t nModuEnable;
  Settings settings;
  // Null until a request has built them in their stores.
  const ZrqSharpenKernel* pSharpenKernel;
  const ZrqLceTableBlock* pLceTables;
  ZrqSharpenKernel* pSharpenKernelStore;
  ZrqLceTableBlock* pLcePart;
  std::span<std::byte> scratch;
  Workers workers;
};

using Handle = ZRQISP_ENHANCE_HANDLE;
using ImageIn = const ZRQISP_ENHANCE_PROC_PARAM;
using ImageOut = ZRQISP_ENHANCE_PROC_OUT;

ZRQ_STATUS ZrqEnhanceSharpen(Handle& handle, ImageIn& in, ImageOut& out);
ZRQ_STATUS ZrqEnhanceContrast(Handle& handle, ImageIn& in, ImageOut& out);
ZRQ_STATUS ZrqEnhanceLutGen(Handle& handle, const ZRQISP_ENHANCE_LUTGEN_IN& in,
                            ZRQISP_ENHANCE_LUTGEN_OUT& out);
ZRQ_STATUS ZrqEnhanceLutApply(Handle& handle, const ZRQISP_ENHANCE_LUTAPPLY_IN& in, ImageOut& out);
ZRQ_STATUS ZrqEnhanceSharpenKernelInfo(Handle& handle, ZRQISP_ENHANCE_KERNEL_OUT& out);
ZRQ_STATUS ZrqEnhanceSharpenMono(Handle& handle, ImageIn& in, ImageOut& out);
ZRQ_STATUS ZrqEnhanceLceInit(Handle& handle, ImageIn& in, ZRQISP_ENHANCE_LCEINIT_OUT& out);
ZRQ_STATUS ZrqEnhanceLce(Handle& handle, ImageIn& in, ImageOut& out);

}  // namespace zrq::enhance
