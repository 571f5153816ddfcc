// What follows the tiles, as an Interpolator runs it: green is fetched from their plane, and red
// and blue come from the chroma step of CFA_NH.

#pragma once

#include <algorithm>

#include "algo/cfa/nh/chroma.h"
#include "algo/cfa/request.h"

namespace zrq::cfa::amaze {

// How far the plane of green must reach beyond the image.
inline constexpr int kGreenBorder = 2;

// Unlike in CFA_NH, AVX2 rounds to nearest too, and the blocks of SSE4.2 for deep samples begin
// four columns left of the image.
constexpr nh::RowPolicy ChromaPolicyOf(const Request& request) {
  nh::RowPolicy policy = nh::PolicyOf(request.tier, request.width, request.data.bits);
  policy.rounding = nh::Rounding::kNearest;
  if (request.tier == Tier::kSse42 && request.data.bits > 8) {
    policy.bodyEnd = std::max((request.width + 3) / 8 * 8 - 4, 0);
  }
  return policy;
}

template <class T>
struct Steps {
  using Sample = T;
  static constexpr bool kLimitsSamples = true;
  static constexpr bool kGivesGreenBorder = true;

  void Green(const Request& request, Window<T, 2> /*mosaic*/, int y, T* green) const {
    std::copy_n(plane.Row(y) - kGreenBorder, request.width + 2 * kGreenBorder,
                green - kGreenBorder);
  }

  // At a green site the plane can be one below the mosaic. The vector tiers interpolate from the
  // mosaic's sample, and in a row's tail they also output it.
  ColorRows<const T> Chroma(const Request& request, Window<T, 1> mosaic, Window<T, 1> green, int y,
                            ColorRows<T> room) const {
    const T* greenSites = (request.tier == Tier::kPlain ? green : mosaic).Row(0);
    const auto chromaRow = ZRQ_TIERED_IN(nh, ChromaRow<T>)[request.tier];
    chromaRow({mosaic, green, greenSites, room.red, room.blue}, request.sites(), y, policy);
    std::copy_n(green.Row(0), request.width, room.green);
    for (int x = policy.bodyEnd + request.sites().GreenColumn(y); x < request.width; x += 2) {
      room.green[x] = greenSites[x];
    }
    return {room.red, room.green, room.blue};
  }

  Plane<const T> plane;
  nh::RowPolicy policy;
};

}  // namespace zrq::cfa::amaze
