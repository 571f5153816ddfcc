/*
 * Moves rows between packed and planar storage a vector of pixels at a time, with two functions
 * that mirror each other and count x in pixels.
 */
#include "algo/runtime/interleave.h"

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {

template <class T>
void SplitRows(ConstPlane<T> packed, Planes<T> planes, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const T* pixels = packed.Row(y);
    const std::array<T*, 3> rows = planes.From(y).data;
    // The lambda needs HWY_ATTR because it does not take on the target's instruction set from the
    // function around it.
    simd::CoverWithVectors<T>(0, width, [=](auto d, ptrdiff_t x) HWY_ATTR {
      hn::Vec<decltype(d)> first, second, third;
      // With 16 lanes, x = 16 reads samples 48 to 95, which are pixels 16 to 31.
      hn::LoadInterleaved3(d, pixels + 3 * x, first, second, third);
      hn::StoreU(first, d, rows[0] + x);
      hn::StoreU(second, d, rows[1] + x);
      hn::StoreU(third, d, rows[2] + x);
    });
  }
}

// The header only declares the templates, so a sample type without an instantiation here would not
// link.
template void SplitRows(ConstPlane<uint8_t>, Planes<uint8_t>, int, int);
template void SplitRows(ConstPlane<uint16_t>, Planes<uint16_t>, int, int);

template <class T>
void JoinRows(Planes<const T> planes, Plane<T> packed, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const std::array<const T*, 3> rows = planes.From(y).data;
    T* pixels = packed.Row(y);
    simd::CoverWithVectors<T>(0, width, [=](auto d, ptrdiff_t x) HWY_ATTR {
      hn::StoreInterleaved3(hn::LoadU(d, rows[0] + x), hn::LoadU(d, rows[1] + x),
                            hn::LoadU(d, rows[2] + x), d, pixels + 3 * x);
    });
  }
}

template void JoinRows(Planes<const uint8_t>, Plane<uint8_t>, int, int);
template void JoinRows(Planes<const uint16_t>, Plane<uint16_t>, int, int);

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
