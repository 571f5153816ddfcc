/*
 * Fills one row of green from the five rows of mosaic around it. Each red or blue site gets an
 * estimate and a gradient for across and for down, and Smoother picks between the two. An estimate
 * along a line first makes a rough guess, then lets the guess set how much each of the two sides
 * counts in the blend. Body and tail share all of this but the way they divide, and nothing is
 * kept between calls.
 */
#include "algo/cfa/nh/green.h"

#include "algo/cfa/nh/blend-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::nh::HWY_NAMESPACE {
namespace {

// For 8-bit samples.
constexpr int kGradientShift = 3;
// The change on one side is at most 255 + 255 = 510, and 510 / 16 rounds to 32, the highest level.
constexpr int kLevelShift = 4;

// Five samples in a row or a column. Through a site, the far ones have its colour and the near ones
// are green.
template <class V>
struct Line {
  V farA, nearA, centre, nearB, farB;
};

template <class T>
HWY_INLINE Line<typename Lanes<T>::V> Across(const Around<T, 2>& at, int dy) {
  return {at(-2, dy), at(-1, dy), at(0, dy), at(1, dy), at(2, dy)};
}

template <class T>
HWY_INLINE Line<typename Lanes<T>::V> Down(const Around<T, 2>& at, int dx) {
  return {at(dx, -2), at(dx, -1), at(dx, 0), at(dx, 1), at(dx, 2)};
}

// Samples two apart share a colour, so like is compared with like on the lines beside the site
// too. Both terms reach 255 at most in 8 bits, so the four variations of a gradient sum to 2040 at
// most, and 2040 >> 3 = 255.
template <class V>
HWY_INLINE V Variation(Line<V> line) {
  return hn::Abs(line.nearA - line.nearB) +
         hn::ShiftRight<2>(Unevenness(line.farA, line.centre, line.farB));
}

// The variation of the line through the site, twice, and that of the lines on either side.
template <class T>
HWY_INLINE auto GradientAcross(Lanes<T> lanes, const Around<T, 2>& at) {
  const auto own = Variation(Across(at, 0));
  return lanes.Reduce(Variation(Across(at, -1)) + own + own + Variation(Across(at, 1)),
                      kGradientShift);
}

template <class T>
HWY_INLINE auto GradientDown(Lanes<T> lanes, const Around<T, 2>& at) {
  const auto own = Variation(Down(at, 0));
  return lanes.Reduce(Variation(Down(at, -1)) + own + own + Variation(Down(at, 1)), kGradientShift);
}

// Twice the site's green, as one side tells it. `greens` is the sum of both near samples.
template <class Form, Candidates kCandidates, class V>
HWY_INLINE V FromOneSide(V centre, V near, V far, V greens) {
  const V byDifference = near + near + (centre - far);
  if constexpr (kCandidates == Candidates::kDifference) return byDifference;
  // The 1 keeps the divisor above zero where centre and far are both 0.
  const V color = hn::ShiftRight<1>(centre + far) + hn::Set(hn::DFromV<V>(), 1);
  // Near 100, centre 60 and far 40 give 6000 / 51 = 117, doubled 234, against 220 by difference.
  // Only the tail asks for the exact quotient; changing that for either form could change deep
  // pictures.
  const V half = MultiplyDivide<kIsTable<Form>>(near, centre, color);
  const V byRatio = half + half;
  // A tie goes to the difference. If greens is 204, then 220 is nearer than 234 and stands.
  return hn::IfThenElse(hn::Abs(byRatio - greens) < hn::Abs(byDifference - greens), byRatio,
                        byDifference);
}

template <class Form, Candidates kCandidates, class T, class V>
HWY_INLINE V Estimate(Lanes<T> lanes, Line<V> line) {
  const V greens = line.nearA + line.nearB;
  const V curvature = (line.centre - line.farA) + (line.centre - line.farB);
  // Near samples 100 and 104 around a centre of 60, with 50 at both far ends, give (408 + 20) >> 2
  // = 107. The guess only sets the levels and is not itself blended.
  const V guess = lanes.Clamp(hn::ShiftRight<2>(greens + greens + curvature));
  const auto side = [=](V near, V far) HWY_ATTR {
    const V change = hn::Abs(line.centre - far) + hn::Abs(guess - near);
    return Side<V>{FromOneSide<Form, kCandidates>(line.centre, near, far, greens),
                   lanes.ReduceRounded(change, kLevelShift)};
  };
  // A negative difference always loses to the ratio. Without it, 8-bit sums stay below 2^15.
  constexpr Dividend kSum =
      kCandidates == Candidates::kDifference ? Dividend::kSigned : Dividend::kUnsigned;
  // Both sides are doubled, and the shift of 1 halves them again. In the example above both levels
  // are 1, so the body gives (210 + 218 + 2) / 4 = 107, truncated.
  return lanes.Clamp(
      Blend<Form, 1, kSum>(side(line.nearA, line.farA), side(line.nearB, line.farB)));
}

// policy.rounding is ignored here: under kSse42 it is kNearest, which is meant for the chroma
// step.
template <class T, class Step>
HWY_INLINE void ForRow(RowPolicy policy, const Step& step) {
  ForBody<T, Rounding::kTruncated>(policy.bodyEnd, step);
  ForTail<T>(policy.bodyEnd, policy.width, step);
}

}  // namespace

template <class T, Candidates kCandidates>
HWY_FLATTEN void GreenRow(Window<T, 2> mosaic, int colorColumn, RowPolicy policy, T* green) {
  using V = typename Lanes<T>::V;
  const Lanes<T> lanes{policy.bits};
  ForRow<T>(policy, [=]<class Form>(Form, ptrdiff_t x) HWY_ATTR {
    const Around<T, 2> at{mosaic, x + colorColumn};
    const Direction<V> across{Estimate<Form, kCandidates>(lanes, Across(at, 0)),
                              GradientAcross(lanes, at)};
    const Direction<V> down{Estimate<Form, kCandidates>(lanes, Down(at, 0)),
                            GradientDown(lanes, at)};
    // The colour sites start at x + colorColumn, so the green ones start at the other column of
    // the pair.
    const V own = Lanes<T>::Load(mosaic.Row(0) + x + 1 - colorColumn);
    Lanes<T>::Store(Smoother(across, down), own, colorColumn, green + x);
  });
}

template <class T>
HWY_FLATTEN void GreenRowBetweenGreens(Window<T, 2> mosaic, RowPolicy policy, T* green) {
  using V = typename Lanes<T>::V;
  const Lanes<T> lanes{policy.bits};
  ForRow<T>(policy, [=]<class Form>(Form, ptrdiff_t x) HWY_ATTR {
    // No site of this row is green, so even and odd columns are both estimated.
    V greens[2];
    for (int parity = 0; parity < 2; ++parity) {
      const Around<T, 2> at{mosaic, x + parity};
      const V diagonals = hn::ShiftRight<2>(at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1));
      greens[parity] = Smoother<V>(
          {lanes.Clamp(diagonals), GradientAcross(lanes, at)},
          {Estimate<Form, Candidates::kDifference>(lanes, Down(at, 0)), GradientDown(lanes, at)});
    }
    Lanes<T>::Store(greens[0], greens[1], 0, green + x);
  });
}

using enum Candidates;
using U8 = uint8_t;
using U16 = uint16_t;
// The templates are defined in this source, so a combination used elsewhere needs its line here to
// link.
template void GreenRow<U8, kDifference>(Window<U8, 2>, int, RowPolicy, U8*);
template void GreenRow<U16, kDifference>(Window<U16, 2>, int, RowPolicy, U16*);
template void GreenRow<U8, kDifferenceOrRatio>(Window<U8, 2>, int, RowPolicy, U8*);
template void GreenRow<U16, kDifferenceOrRatio>(Window<U16, 2>, int, RowPolicy, U16*);
template void GreenRowBetweenGreens(Window<U8, 2>, RowPolicy, U8*);
template void GreenRowBetweenGreens(Window<U16, 2>, RowPolicy, U16*);

}  // namespace zrq::cfa::nh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
