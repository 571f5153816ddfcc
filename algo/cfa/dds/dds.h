// DDS, denoise and demosaic: green much as CFA_NH completes it, the ray filter over that green, the
// same change to the mosaic, and then the red and blue of CFA_NH. It does not sharpen.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// Gives the pixels of tier kPolicy, by the code of the request's tier, which is not a lower one.
// The form of the output comes from the request.
template <class T, Tier kPolicy>
void Dds(const Request& request);

inline constexpr Driver ZrqDdsBaseDriverU8 = &Dds<uint8_t, Tier::kPlain>;
inline constexpr Driver ZrqDdsBaseDriverU16ToU8 = &Dds<uint16_t, Tier::kPlain>;
inline constexpr Driver ZrqDdsBaseDriverU16 = &Dds<uint16_t, Tier::kPlain>;

// Without a pool, an output of 16 bits has the plain tier's pixels on every processor.
template <Tier kPolicy>
void DdsToWords(const Request& request) {
  request.run.workers.pool ? Dds<uint16_t, kPolicy>(request) : ZrqDdsBaseDriverU16(request);
}

inline constexpr Driver ZrqDdsSse42U8Mt = &Dds<uint8_t, Tier::kSse42>;
inline constexpr Driver ZrqDdsSse42U16ToU8Mt = &Dds<uint16_t, Tier::kSse42>;
inline constexpr Driver ZrqDdsSse42U16Mt = &DdsToWords<Tier::kSse42>;

inline constexpr Driver ZrqDdsAvx2U8Mt = &Dds<uint8_t, Tier::kAvx2>;
inline constexpr Driver ZrqDdsAvx2U16ToU8Mt = &Dds<uint16_t, Tier::kAvx2>;
inline constexpr Driver ZrqDdsAvx2U16Mt = &DdsToWords<Tier::kAvx2>;

// One thread runs the same code, with the image as one band.
inline constexpr Driver ZrqDdsSse42U8 = ZrqDdsSse42U8Mt;
inline constexpr Driver ZrqDdsSse42U16ToU8 = ZrqDdsSse42U16ToU8Mt;
inline constexpr Driver ZrqDdsAvx2U8 = ZrqDdsAvx2U8Mt;
inline constexpr Driver ZrqDdsAvx2U16ToU8 = ZrqDdsAvx2U16ToU8Mt;

}  // namespace zrq::cfa
