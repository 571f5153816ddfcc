#include "algo/denoise/filters.h"

namespace zrq::denoise {

// No method has a filter yet.
Filter FindFilter(const FilterRequest& /*request*/) { return nullptr; }

uint64_t FilterScratchBytes(Family /*family*/, const ZRQISP_DENOISE_CREATE_PARAM& /*param*/) {
  return 0;
}

}  // namespace zrq::denoise
