// The two entries of the memory table. Their sizes are part of the interface, so they also count
// regions that no step needs; memory that is never touched costs nothing.

#pragma once

#include <cstdint>

#include "algo/color/handle.h"

namespace zrq::color {

// Points the handle at the regions of entry 0, which begins at `base`, and returns its size.
uint64_t ZrqColorLayoutPersistent(const ZRQISP_COLOR_CREATE_PARAM& param, void* base,
                                  Handle& handle);

// The size of entry 1: what the most demanding of the enabled requests reserves.
uint64_t ZrqColorLayoutScratch(const ZRQISP_COLOR_CREATE_PARAM& param);

}  // namespace zrq::color
