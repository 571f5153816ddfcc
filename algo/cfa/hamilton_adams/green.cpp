// Green at the red and blue sites.

#include "algo/cfa/hamilton_adams/steps.h"
#include "algo/cfa/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::hamilton_adams::HWY_NAMESPACE {
namespace {

using namespace cfa::HWY_NAMESPACE;

// The estimate along one axis is four times the green, with the half for its rounding.
template <class T, class V = typename Lanes<T>::V>
HWY_INLINE Direction<V> Along(const Around<T, 2>& at, int dx, int dy) {
  const V curvature = (at(0, 0) - at(-2 * dx, -2 * dy)) + (at(0, 0) - at(2 * dx, 2 * dy));
  const V neighbours = at(-dx, -dy) + at(dx, dy);
  return {neighbours + neighbours + curvature + hn::Set(hn::DFromV<V>(), 2),
          hn::Abs(at(-dx, -dy) - at(dx, dy)) + hn::Abs(curvature)};
}

template <class T, Tie kTie>
HWY_FLATTEN void BayerRow(Window<T, 2> mosaic, RowInfo row, T* green) {
  const Lanes<T> lanes{row.bits};
  const int colorColumn = row.sites.ColorColumn(row.y);
  for (ptrdiff_t x = 0; x < row.width; x += Lanes<T>::kColumns) {
    const Around<T, 2> at{mosaic, x + colorColumn};
    auto across = Along(at, 1, 0);
    auto down = Along(at, 0, 1);
    // Without their last bit, the two have the mean of their halves.
    if constexpr (kTie == Tie::kHalvedFirst) {
      const auto even = hn::Set(typename Lanes<T>::D(), ~1);
      across.estimate = hn::And(across.estimate, even);
      down.estimate = hn::And(down.estimate, even);
    }
    const auto estimate = lanes.Clamp(hn::ShiftRight<2>(Smoother(across, down)));
    const auto own = Lanes<T>::Load(mosaic.Row(0) + x + 1 - colorColumn);
    Lanes<T>::Store(estimate, own, colorColumn, green + x);
  }
}

// There is no green to the left and right, so the mean of the four diagonal ones stands in.
template <class T>
HWY_FLATTEN void SecondGeometryRow(Window<T, 2> mosaic, RowInfo row, T* green) {
  using V = typename Lanes<T>::V;
  const Lanes<T> lanes{row.bits};
  const auto estimate = [&](ptrdiff_t x) HWY_ATTR {
    const Around<T, 2> at{mosaic, x};
    const V diagonals = hn::ShiftRight<2>(at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1));
    const Direction<V> down = Along(at, 0, 1);
    return lanes.Clamp(
        Smoother<V>({diagonals, Along(at, 1, 0).gradient},
                    {hn::ShiftRight<2>(Lanes<T>::NotNegative(down.estimate)), down.gradient}));
  };
  for (ptrdiff_t x = 0; x < row.width; x += Lanes<T>::kColumns) {
    Lanes<T>::Store(estimate(x), estimate(x + 1), 0, green + x);
  }
}

}  // namespace

template <class T>
void GreenRow(Window<T, 2> mosaic, RowInfo row, Tie tie, T* green) {
  if (!row.sites.IsBayer()) return SecondGeometryRow(mosaic, row, green);
  if (tie == Tie::kExact) return BayerRow<T, Tie::kExact>(mosaic, row, green);
  BayerRow<T, Tie::kHalvedFirst>(mosaic, row, green);
}

template void GreenRow(Window<uint8_t, 2>, RowInfo, Tie, uint8_t*);
template void GreenRow(Window<uint16_t, 2>, RowInfo, Tie, uint16_t*);

}  // namespace zrq::cfa::hamilton_adams::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
