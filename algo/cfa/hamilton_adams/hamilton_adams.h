// CFA_H, after Hamilton and Adams: green from the direction of the smaller gradient, corrected by
// the curvature of the site's own colour; then red and blue from their differences to green.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// The geometry, the form of the output and the tier of the code come from the request.
template <class T>
void HamiltonAdams(const Request& request);

// What the SSE4.2 tier gives for 8-bit outputs of a Bayer mosaic: another rounding of green's ties,
// inside a border of replicated cells. That is kept: callers compare their pictures bit for bit.
template <class T, class Pixel>
void HamiltonAdamsInFrame(const Request& request);

inline constexpr Driver ZrqCfaHBaseU8 = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHBaseU16ToU8 = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHBaseU8x4 = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHBaseU16ToU8x4 = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHAvx2U8Mt = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHAvx2U16ToU8Mt = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHAvx2U8x4Mt = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHAvx2U16ToU8x4Mt = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHU16 = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHU16x4 = &HamiltonAdams<uint16_t>;

inline constexpr Driver ZrqCfaHBaseU8Pat47 = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHBaseU16ToU8Pat47 = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHBaseU16Pat47 = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHSse42U8Pat47Mt = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHSse42U16ToU8Pat47Mt = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHSse42U16Pat47Mt = &HamiltonAdams<uint16_t>;
inline constexpr Driver ZrqCfaHAvx2U8Pat47Mt = &HamiltonAdams<uint8_t>;
inline constexpr Driver ZrqCfaHAvx2U16ToU8Pat47Mt = &HamiltonAdams<uint16_t>;

inline constexpr Driver ZrqCfaHSse42U8 = &HamiltonAdamsInFrame<uint8_t, Rgb8>;
inline constexpr Driver ZrqCfaHSse42U16ToU8 = &HamiltonAdamsInFrame<uint16_t, Rgb8>;
inline constexpr Driver ZrqCfaHSse42U8x4 = &HamiltonAdamsInFrame<uint8_t, Rgba8>;
inline constexpr Driver ZrqCfaHSse42U16ToU8x4 = &HamiltonAdamsInFrame<uint16_t, Rgba8>;

}  // namespace zrq::cfa
