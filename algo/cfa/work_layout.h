// How large the work area is. A handle reserves room for the whole planes of any method, and
// callers size their memory by that. The methods work in bands and touch only a small part of it.
//
// Sizes are in bytes; one above kMemLimit means that there is no such layout.

#pragma once

#include <cstdint>

namespace zrq::cfa {

// For the planes of one tile, whatever the size of the image.
inline constexpr uint64_t kAmazeTileBytes = 2154240;

uint64_t ZrqCfaWorkSizeH(int64_t width, int64_t height);
// Also for denoise-and-demosaic.
uint64_t ZrqCfaWorkSizeNh(uint32_t threads, int64_t width, int64_t height);
uint64_t ZrqCfaWorkSizeBilinear(int64_t width, int64_t height);
uint64_t ZrqCfaWorkSizeAmaze(int64_t width, int64_t height);

// The largest of them.
uint64_t WorkAreaBytes(uint32_t threads, int64_t width, int64_t height);

}  // namespace zrq::cfa
