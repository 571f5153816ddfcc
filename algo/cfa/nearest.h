// Nearest neighbour: the four pixels of a cell take the cell's red and blue, and the green of their
// own row, or in the second geometry of their own column. Every tier gives the same result.
//
// Methods that cannot reach the image's edge fill their border in the same way.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// The rows and columns on each side that ZrqCfaFillBorder writes.
inline constexpr int kFilledBorder = 4;

constexpr bool IsBorderRow(int y, int height) {
  return y < kFilledBorder || y >= height - kFilledBorder;
}

ZRQ_DECLARE_TIERED(
    // An odd last row or column belongs to no cell, and is 0.
    template <class In, class Pixel> void Nearest(const Request& request);

    // Writes what row y has of the border. An odd last row or column uses the last whole cell.
    template <class In, class Pixel> void ZrqCfaFillBorder(const Request& request, int y);)

inline constexpr Driver ZrqCfaNearestBaseU8 = &N_SCALAR::Nearest<uint8_t, Rgb8>;
inline constexpr Driver ZrqCfaNearestSse42U8 = &N_SSE4::Nearest<uint8_t, Rgb8>;
inline constexpr Driver ZrqCfaNearestAvx2U8 = &N_AVX2::Nearest<uint8_t, Rgb8>;
inline constexpr Driver ZrqCfaNearestBaseU16ToU8 = &N_SCALAR::Nearest<uint16_t, Rgb8>;
inline constexpr Driver ZrqCfaNearestSse42U16ToU8 = &N_SSE4::Nearest<uint16_t, Rgb8>;
inline constexpr Driver ZrqCfaNearestAvx2U16ToU8 = &N_AVX2::Nearest<uint16_t, Rgb8>;
inline constexpr Driver ZrqCfaNearestU16 = ZRQCFA_ANY_TIER(Nearest<uint16_t, Rgb16>);

inline constexpr Driver ZrqCfaNearestBaseU8x4 = &N_SCALAR::Nearest<uint8_t, Rgba8>;
inline constexpr Driver ZrqCfaNearestSse42U8x4 = &N_SSE4::Nearest<uint8_t, Rgba8>;
inline constexpr Driver ZrqCfaNearestAvx2U8x4 = &N_AVX2::Nearest<uint8_t, Rgba8>;
inline constexpr Driver ZrqCfaNearestBaseU16ToU8x4 = &N_SCALAR::Nearest<uint16_t, Rgba8>;
inline constexpr Driver ZrqCfaNearestSse42U16ToU8x4 = &N_SSE4::Nearest<uint16_t, Rgba8>;
inline constexpr Driver ZrqCfaNearestAvx2U16ToU8x4 = &N_AVX2::Nearest<uint16_t, Rgba8>;
inline constexpr Driver ZrqCfaNearestU16x4 = ZRQCFA_ANY_TIER(Nearest<uint16_t, Rgba16>);

// For either colour order: the exchange of red and blue is in the pattern.
inline constexpr Driver ZrqCfaNearestU8Pat45 = ZrqCfaNearestBaseU8;

}  // namespace zrq::cfa
