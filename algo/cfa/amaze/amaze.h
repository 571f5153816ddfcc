// AMaZE, the most faithful method. Green is estimated in floating point, tile by tile, with a
// treatment of its own for texture as fine as the mosaic. Red and blue follow as in CFA_NH.
//
// The tiers differ in rules as well as in rounding. Each is kept as it is: callers compare their
// pictures bit for bit.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// From a Bayer mosaic to three samples of 8 bits, by the rules of the request's tier.
template <class T>
void Amaze(const Request& request);

inline constexpr Driver ZrqCfaAmazeBaseU8 = &Amaze<uint8_t>;
inline constexpr Driver ZrqCfaAmazeBaseU16ToU8 = &Amaze<uint16_t>;
inline constexpr Driver ZrqCfaAmazeSse42U8 = &Amaze<uint8_t>;
inline constexpr Driver ZrqCfaAmazeSse42U16ToU8 = &Amaze<uint16_t>;
inline constexpr Driver ZrqCfaAmazeAvx2U8 = &Amaze<uint8_t>;
inline constexpr Driver ZrqCfaAmazeAvx2U16ToU8 = &Amaze<uint16_t>;

}  // namespace zrq::cfa
