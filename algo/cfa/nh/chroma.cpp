#include "algo/cfa/nh/chroma.h"

#include "algo/cfa/nh/blend-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::nh::HWY_NAMESPACE {
namespace {

// For 8-bit samples.
constexpr int kGradientShift = 1;
constexpr int kLevelShift = 3;

// The colours that a vector of sites can take from its neighbours.
template <class T, class Form>
class Neighbours {
 public:
  using V = typename Lanes<T>::V;

  // The first site lies in column x, and has its green in that column of `ownGreen`.
  HWY_INLINE Neighbours(const ChromaRows<T>& rows, int bits, const T* ownGreen, ptrdiff_t x)
      : centre_(Lanes<T>::Load(ownGreen + x)),
        mosaic_{rows.mosaic, x},
        green_{rows.green, x},
        lanes_{bits} {}

  HWY_INLINE V Own() const { return mosaic_(0, 0); }
  HWY_INLINE V Across() const { return lanes_.Clamp(Pair(1, 0)); }
  HWY_INLINE V Down() const { return lanes_.Clamp(Pair(0, 1)); }

  HWY_INLINE V Diagonal() const {
    const V falling = Pair(1, 1);
    const V rising = Pair(-1, 1);
    // The order of clamp and mean shows on a tie, and only a deep body clamps first.
    if constexpr (sizeof(T) == 2 && !kIsTable<Form>) {
      return Smoother<V>({lanes_.Clamp(falling), Gradient(1, 1)},
                         {lanes_.Clamp(rising), Gradient(-1, 1)});
    }
    return lanes_.Clamp(Smoother<V>({falling, Gradient(1, 1)}, {rising, Gradient(-1, 1)}));
  }

 private:
  HWY_INLINE Side<V> From(int dx, int dy) const {
    const V rise = centre_ - green_(dx, dy);
    return {mosaic_(dx, dy) + rise, lanes_.ReduceRounded(hn::Abs(rise), kLevelShift)};
  }

  // For 8-bit samples the weighted sum stays within 510 × 64 + 32, and so fits its lanes.
  HWY_INLINE V Pair(int dx, int dy) const { return Blend<Form>(From(-dx, -dy), From(dx, dy)); }

  HWY_INLINE V Gradient(int dx, int dy) const {
    const V ofColor = hn::Abs(mosaic_(-dx, -dy) - mosaic_(dx, dy));
    const V ofGreen = Unevenness(green_(-dx, -dy), centre_, green_(dx, dy));
    return lanes_.Reduce(ofColor + hn::ShiftRight<1>(ofGreen), kGradientShift);
  }

  V centre_;
  Around<T, 1> mosaic_, green_;
  Lanes<T> lanes_;
};

template <class T, class Step>
HWY_INLINE void ForRow(RowPolicy policy, const Step& step) {
  if (policy.rounding == Rounding::kNearest) {
    ForBody<T, Rounding::kNearest>(policy.bodyEnd, step);
  } else {
    ForBody<T, Rounding::kTruncated>(policy.bodyEnd, step);
  }
  ForTail<T>(policy.bodyEnd, policy.width, step);
}

// A green site has the row's colour to its left and right, and the other above and below.
template <class T>
HWY_FLATTEN void BayerRow(ChromaRows<T> rows, bool redRow, int colorColumn, RowPolicy policy) {
  T* rowColor = redRow ? rows.red : rows.blue;
  T* otherColor = redRow ? rows.blue : rows.red;
  ForRow<T>(policy, [=]<class Form>(Form, ptrdiff_t x) HWY_ATTR {
    const Neighbours<T, Form> color(rows, policy.bits, rows.green.Row(0), x + colorColumn);
    const Neighbours<T, Form> green(rows, policy.bits, rows.greenSites, x + 1 - colorColumn);
    Lanes<T>::Store(color.Own(), green.Across(), colorColumn, rowColor + x);
    Lanes<T>::Store(color.Diagonal(), green.Down(), colorColumn, otherColor + x);
  });
}

// In the second geometry each column has one of the two colours. A row of green finds it above and
// below, and the other on the diagonals. In the other rows it is the site's own, and the other lies
// to the left and right.
template <class T, bool kGreenRow>
HWY_FLATTEN void SecondGeometryRow(ChromaRows<T> rows, int redColumn, RowPolicy policy) {
  const T* ownGreen = kGreenRow ? rows.greenSites : rows.green.Row(0);
  ForRow<T>(policy, [=]<class Form>(Form, ptrdiff_t x) HWY_ATTR {
    const Neighbours<T, Form> red(rows, policy.bits, ownGreen, x + redColumn);
    const Neighbours<T, Form> blue(rows, policy.bits, ownGreen, x + 1 - redColumn);
    if constexpr (kGreenRow) {
      Lanes<T>::Store(red.Down(), blue.Diagonal(), redColumn, rows.red + x);
      Lanes<T>::Store(red.Diagonal(), blue.Down(), redColumn, rows.blue + x);
    } else {
      Lanes<T>::Store(red.Own(), blue.Across(), redColumn, rows.red + x);
      Lanes<T>::Store(red.Across(), blue.Own(), redColumn, rows.blue + x);
    }
  });
}

}  // namespace

template <class T>
void ChromaRow(const ChromaRows<T>& rows, Sites sites, int y, RowPolicy policy) {
  if (sites.IsBayer()) return BayerRow(rows, sites.IsRedRow(y), sites.ColorColumn(y), policy);
  if (sites.IsRedRow(y)) return SecondGeometryRow<T, false>(rows, sites.red.column, policy);
  SecondGeometryRow<T, true>(rows, sites.red.column, policy);
}

template void ChromaRow(const ChromaRows<uint8_t>&, Sites, int, RowPolicy);
template void ChromaRow(const ChromaRows<uint16_t>&, Sites, int, RowPolicy);

}  // namespace zrq::cfa::nh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
