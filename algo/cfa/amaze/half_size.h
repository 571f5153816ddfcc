// The half-size request: CFA_NH on a mosaic of the second geometry, and one pixel of RGB8 for each
// 2 × 2 block of the result. It gives the plain tier's pixels on every processor.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

template <class T>
void HalfSize(const Request& request);

inline constexpr Driver ZrqCfaSpecialU8 = &HalfSize<uint8_t>;
inline constexpr Driver ZrqCfaSpecialU16 = &HalfSize<uint16_t>;

}  // namespace zrq::cfa
