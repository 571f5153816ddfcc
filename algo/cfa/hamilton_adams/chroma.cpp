// Red and blue. A missing colour is the site's green plus the mean difference from green of two
// opposite neighbours that have it.

#include <algorithm>

#include "algo/cfa/hamilton_adams/steps.h"
#include "algo/cfa/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::hamilton_adams::HWY_NAMESPACE {
namespace {

using namespace cfa::HWY_NAMESPACE;

// A vector of sites and their neighbours.
template <class T>
struct Neighbours {
  using V = typename Lanes<T>::V;

  // The estimate along a line is twice the colour, with the half for its rounding.
  HWY_INLINE Direction<V> Along(int dx, int dy) const {
    const V curvature = (ownGreen - green(-dx, -dy)) + (ownGreen - green(dx, dy));
    return {mosaic(-dx, -dy) + mosaic(dx, dy) + curvature + hn::Set(hn::DFromV<V>(), 1),
            hn::Abs(mosaic(-dx, -dy) - mosaic(dx, dy)) + hn::Abs(curvature)};
  }

  HWY_INLINE V Finish(V twice) const { return lanes.Clamp(hn::ShiftRight<1>(twice)); }
  HWY_INLINE V Across() const { return Finish(Along(1, 0).estimate); }
  HWY_INLINE V Down() const { return Finish(Along(0, 1).estimate); }
  HWY_INLINE V Diagonal() const { return Finish(Smoother(Along(1, 1), Along(-1, 1))); }

  // The second geometry rounds both diagonals before it averages a tie.
  HWY_INLINE V RoundedDiagonal() const {
    const auto rounded = [](Direction<V> line) HWY_ATTR {
      return Direction<V>{hn::ShiftRight<1>(Lanes<T>::NotNegative(line.estimate)), line.gradient};
    };
    return lanes.Clamp(Smoother(rounded(Along(1, 1)), rounded(Along(-1, 1))));
  }

  Around<T, 1> mosaic, green;
  Lanes<T> lanes;
  V ownGreen = green(0, 0);
};

// A green site has the row's colour to its left and right, and the other above and below. A site's
// own sample is limited to its depth; a smoothed green at a red or blue site is not.
template <class T>
HWY_FLATTEN void BayerRow(Window<T, 1> mosaic, Window<T, 1> green, RowInfo row,
                          ColorRows<T> colors) {
  const Lanes<T> lanes{row.bits};
  const int column = row.sites.ColorColumn(row.y);
  T* rowColor = row.sites.IsRedRow(row.y) ? colors.red : colors.blue;
  T* otherColor = row.sites.IsRedRow(row.y) ? colors.blue : colors.red;
  for (ptrdiff_t x = 0; x < row.width; x += Lanes<T>::kColumns) {
    const Neighbours<T> color{{mosaic, x + column}, {green, x + column}, lanes};
    const Around<T, 1> between{mosaic, x + 1 - column};
    const Neighbours<T> greenSite{between, {green, between.x}, lanes, lanes.Limit(between(0, 0))};
    Lanes<T>::Store(lanes.Limit(color.mosaic(0, 0)), greenSite.Across(), column, rowColor + x);
    Lanes<T>::Store(color.ownGreen, greenSite.ownGreen, column, colors.green + x);
    Lanes<T>::Store(color.Diagonal(), greenSite.Down(), column, otherColor + x);
  }
}

// Each column has one of the two colours. A row of green finds it above and below, and the other on
// the diagonals. In the other rows it is the site's own, and the other lies to the left and right.
template <class T>
HWY_FLATTEN void SecondGeometryRow(Window<T, 1> mosaic, Window<T, 1> green, RowInfo row,
                                   ColorRows<T> colors) {
  const Lanes<T> lanes{row.bits};
  const int column = row.sites.red.column;
  std::copy_n(green.Row(0), row.width, colors.green);
  for (ptrdiff_t x = 0; x < row.width; x += Lanes<T>::kColumns) {
    const Neighbours<T> red{{mosaic, x + column}, {green, x + column}, lanes};
    const Neighbours<T> blue{{mosaic, x + 1 - column}, {green, x + 1 - column}, lanes};
    if (row.sites.IsRedRow(row.y)) {
      Lanes<T>::Store(red.mosaic(0, 0), blue.Across(), column, colors.red + x);
      Lanes<T>::Store(red.Across(), blue.mosaic(0, 0), column, colors.blue + x);
    } else {
      Lanes<T>::Store(red.Down(), blue.RoundedDiagonal(), column, colors.red + x);
      Lanes<T>::Store(red.RoundedDiagonal(), blue.Down(), column, colors.blue + x);
    }
  }
}

}  // namespace

template <class T>
void ChromaRow(Window<T, 1> mosaic, Window<T, 1> green, RowInfo row, ColorRows<T> colors) {
  (row.sites.IsBayer() ? BayerRow<T> : SecondGeometryRow<T>)(mosaic, green, row, colors);
}

template void ChromaRow(Window<uint8_t, 1>, Window<uint8_t, 1>, RowInfo, ColorRows<uint8_t>);
template void ChromaRow(Window<uint16_t, 1>, Window<uint16_t, 1>, RowInfo, ColorRows<uint16_t>);

}  // namespace zrq::cfa::hamilton_adams::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
