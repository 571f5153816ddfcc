// Which pixels are treated. Every tier gives the same mask.

#include "algo/color/fringe/steps.h"
#include "algo/runtime/simd-inl.h"

// Highway compiles everything from here to HWY_AFTER_NAMESPACE for the tier's instruction set, so
// code using hn:: vectors has to stay between the two.
HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {

void ZrqColorPfEdgeMap(Plane<const uint8_t> green, int width, int threshold, uint8_t* edges) {
  const hn::ScalableTag<int16_t> d;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  const auto limit = hn::Set(d, static_cast<int16_t>(threshold));
  for (int x = 0; x < width; x += simd::kLanes<int16_t>) {
    const auto at = [=](int dx, int dy) HWY_ATTR {
      return hn::PromoteTo(d, hn::LoadU(d8, green.Row(dy) + x + dx));
    };
    const auto falling = at(1, 1) - at(-1, -1);
    const auto rising = at(1, -1) - at(-1, 1);
    const auto across = at(1, 0) - at(-1, 0);
    const auto down = at(0, 1) - at(0, -1);
    // The diagonals' sum gives the corners of Gx and their difference those of Gy. Each part is at
    // most 4 × 255 = 1020, so the total of 2040 fits int16_t.
    const auto gradient =
        hn::Abs(falling + rising + across + across) + hn::Abs(falling - rising + down + down);
    const auto isEdge = hn::IfThenElseZero(gradient > limit, hn::Set(d, 1));
    hn::StoreU(hn::DemoteTo(d8, isEdge), d8, edges + x);
  }
}

void ZrqColorPfMaskDilate(std::array<const uint8_t*, 3> edges, int width, uint8_t* mask) {
  const hn::ScalableTag<uint8_t> d;
  for (int x = 0; x < width; x += simd::kLanes<uint8_t>) {
    auto count = hn::Zero(d);
    for (const uint8_t* row : edges) {
      for (int dx = 0; dx < 3; ++dx) count += hn::LoadU(d, row + x + dx);
    }
    // The count, 0 to 9, includes the pixel itself. Six edges leave 1 and five leave 0. Column x +
    // 1 of the middle row is mask column x, so an edge pixel is masked whatever its neighbours.
    const auto aboveFive = hn::SaturatedSub(count, hn::Set(d, 5));
    hn::StoreU(hn::Or(hn::LoadU(d, edges[1] + x + 1), aboveFive), d, mask + x);
  }
}

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
