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

// clang-format off
ZRQ_DECLARE_TIERED(
    template <class T> void SplitRows(ConstPlane<T> packed, Planes<T> planes, int width, int height);
    template <class T> void JoinRows(Planes<const T> planes, Plane<T> packed, int width, int height);)
// clang-format on

template <class T>
void ZrqPackedToPlanar(Tier tier, ConstPlane<T> packed, Planes<T> planes, int width, int height) {
  const auto split = ZRQ_TIERED(SplitRows<T>)[tier];
  split(packed, planes, width, height);
}

template <class T>
void ZrqPlanarToPacked(Tier tier, Planes<const T> planes, Plane<T> packed, int width, int height) {
  const auto join = ZRQ_TIERED(JoinRows<T>)[tier];
  join(planes, packed, width, height);
}

inline constexpr auto ZrqRgb8PackedToPlanes = &ZrqPackedToPlanar<uint8_t>;
inline constexpr auto ZrqRgb8PlanesToPacked = &ZrqPlanarToPacked<uint8_t>;

}  // namespace zrq
