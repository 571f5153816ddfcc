/*
 * Copies a row under a limit, a vector at a time, and then extends it on both sides.
 */
#include "algo/runtime/rows.h"

#include <algorithm>
#include <limits>

#include "algo/runtime/plane.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {

template <class T>
void PadRow(const T* from, T* to, int width, int border, int limit) {
  // Capped before the cast, since a limit of 256 would otherwise wrap to 0 for bytes.
  const auto max = static_cast<T>(std::min<int>(limit, std::numeric_limits<T>::max()));
  simd::CoverWithVectors<T>(0, width, [=](auto d, int x) HWY_ATTR {
    hn::StoreU(hn::Min(hn::LoadU(d, from + x), hn::Set(d, max)), d, to + x);
  });
  MirrorColumns(to, width, border);
}

template void PadRow(const uint8_t*, uint8_t*, int, int, int);
template void PadRow(const uint16_t*, uint16_t*, int, int, int);

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
