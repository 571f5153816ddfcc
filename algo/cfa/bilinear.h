// Bilinear: a missing colour is the truncated mean of its two or four nearest samples. The outer
// four rows and columns are replicated cells.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// How means are formed. The vector tiers halve deep samples before they add them for an output of
// three bytes, which can then be 1 lower. That is kept: callers compare their pictures bit for bit.
enum class Sums { kExact, kHalved };

ZRQ_DECLARE_TIERED(template <class In, class Pixel, Sums kSums = Sums::kExact>
                   void Bilinear(const Request& request);)

inline constexpr Driver ZrqCfaBilinearBaseU8 = &N_SCALAR::Bilinear<uint8_t, Rgb8>;
inline constexpr Driver ZrqCfaBilinearSimdU8Mt = ZRQCFA_ANY_TIER(Bilinear<uint8_t, Rgb8>);
inline constexpr Driver ZrqCfaBilinearBaseU16ToU8 = &N_SCALAR::Bilinear<uint16_t, Rgb8>;
inline constexpr Driver ZrqCfaBilinearSimdU16ToU8 =
    ZRQCFA_ANY_TIER(Bilinear<uint16_t, Rgb8, Sums::kHalved>);
inline constexpr Driver ZrqCfaBilinearU16 = ZRQCFA_ANY_TIER(Bilinear<uint16_t, Rgb16>);

inline constexpr Driver ZrqCfaBilinearBaseU8x4 = &N_SCALAR::Bilinear<uint8_t, Rgba8>;
inline constexpr Driver ZrqCfaBilinearSimdU8x4Mt = ZRQCFA_ANY_TIER(Bilinear<uint8_t, Rgba8>);
inline constexpr Driver ZrqCfaBilinearBaseU16ToU8x4 = &N_SCALAR::Bilinear<uint16_t, Rgba8>;
inline constexpr Driver ZrqCfaBilinearSimdU16ToU8x4 = ZRQCFA_ANY_TIER(Bilinear<uint16_t, Rgba8>);
inline constexpr Driver ZrqCfaBilinearU16x4 = ZRQCFA_ANY_TIER(Bilinear<uint16_t, Rgba16>);

}  // namespace zrq::cfa
