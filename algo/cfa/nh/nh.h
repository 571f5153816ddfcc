// CFA_NH, the default method: green from the smoother direction, then red and blue from their
// differences to green, each a blend of two sides that is weighted by their gradients.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// Gives the pixels of tier kPolicy, by the code of the request's tier, which is not a lower one.
// The geometry and the form of the output come from the request.
template <class T, Tier kPolicy>
void Nh(const Request& request);

inline constexpr Driver ZrqCfaNhBaseU8 = &Nh<uint8_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU16ToU8 = &Nh<uint16_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU16 = &Nh<uint16_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU8x4 = &Nh<uint8_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU16ToU8x4 = &Nh<uint16_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU16x4 = &Nh<uint16_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU8Pat47 = &Nh<uint8_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU16ToU8Pat47 = &Nh<uint16_t, Tier::kPlain>;
inline constexpr Driver ZrqCfaNhBaseU16Pat47 = &Nh<uint16_t, Tier::kPlain>;

inline constexpr Driver ZrqCfaNhSse42U8Mt = &Nh<uint8_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U16ToU8Mt = &Nh<uint16_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U16Mt = &Nh<uint16_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U8x4Mt = &Nh<uint8_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U16ToU8x4Mt = &Nh<uint16_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U16x4Mt = &Nh<uint16_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U8Pat47 = &Nh<uint8_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U16ToU8Pat47 = &Nh<uint16_t, Tier::kSse42>;
inline constexpr Driver ZrqCfaNhSse42U16Pat47 = &Nh<uint16_t, Tier::kSse42>;

inline constexpr Driver ZrqCfaNhAvx2U8Mt = &Nh<uint8_t, Tier::kAvx2>;
inline constexpr Driver ZrqCfaNhAvx2U16ToU8Mt = &Nh<uint16_t, Tier::kAvx2>;
inline constexpr Driver ZrqCfaNhAvx2U16Mt = &Nh<uint16_t, Tier::kAvx2>;
inline constexpr Driver ZrqCfaNhAvx2U8x4Mt = &Nh<uint8_t, Tier::kAvx2>;
inline constexpr Driver ZrqCfaNhAvx2U16ToU8x4Mt = &Nh<uint16_t, Tier::kAvx2>;
inline constexpr Driver ZrqCfaNhAvx2U16x4Mt = &Nh<uint16_t, Tier::kAvx2>;

}  // namespace zrq::cfa
