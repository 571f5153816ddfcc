// SWWALSH, the block method for mosaics. A block of 4 × 4 samples of one colour starts at every
// sample. Its small Walsh coefficients are removed, and each sample becomes a mean of the blocks
// that cover it, in which the smoother ones weigh more.

#pragma once

#include <cstdint>

#include "algo/denoise/filters.h"

namespace zrq::denoise {

template <class T>
ZRQ_STATUS Swwalsh(const FilterRequest& request);

inline constexpr Filter ZrqDenoiseSwwalshU8 = &Swwalsh<uint8_t>;
inline constexpr Filter ZrqDenoiseSwwalshU10 = &Swwalsh<uint16_t>;
inline constexpr Filter ZrqDenoiseSwwalshU12 = &Swwalsh<uint16_t>;
inline constexpr Filter ZrqDenoiseSwwalshU16 = &Swwalsh<uint16_t>;
inline constexpr Filter ZrqDenoiseSwwalshCurveU8 = &Swwalsh<uint8_t>;
inline constexpr Filter ZrqDenoiseSwwalshCurveU10 = &Swwalsh<uint16_t>;
inline constexpr Filter ZrqDenoiseSwwalshCurveU12 = &Swwalsh<uint16_t>;
inline constexpr Filter ZrqDenoiseSwwalshCurveU16 = &Swwalsh<uint16_t>;

uint64_t ZrqDenoiseSwwalshScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param);

}  // namespace zrq::denoise
