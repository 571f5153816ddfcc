// Between packed pixels of three samples and three planes. Sample k belongs to plane k, whatever
// its colour, and every tier gives the same result.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"

namespace zrq {

// Three planes with one row step.
template <class T>
struct Planes {
  // The planes that begin with row y of these.
  Planes From(ptrdiff_t y) const {
    return {{data[0] + y * step, data[1] + y * step, data[2] + y * step}, step};
  }

  std::array<T*, 3> data;
  ptrdiff_t step;  // In samples.
};

ZRQ_DECLARE_TIERED(template <class T> void ZrqPackedToPlanar(ConstPlane<T> packed, Planes<T> planes,
                                                             int width, int height);

                   template <class T>
                   void ZrqPlanarToPacked(Planes<const T> planes, Plane<T> packed, int width,
                                          int height);)

inline constexpr auto ZrqRgb8PackedToPlanes = ZRQ_TIERED(ZrqPackedToPlanar<uint8_t>);
inline constexpr auto ZrqPlanarToPackedBaseU8 = &N_SCALAR::ZrqPlanarToPacked<uint8_t>;

}  // namespace zrq
