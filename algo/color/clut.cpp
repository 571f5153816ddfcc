// The CLUT stage for bytes.

#include "algo/color/clut.h"

#include "algo/color/lanes-inl.h"
#include "algo/color/numbers.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {
namespace {

// The order of the operations is part of the result.
template <class V, class Term>
HWY_INLINE V Polynomial(const Term& t, V r, V g, V b) {
  // The index of a term is a sum of 1 for green, 2 for red and 4 for blue, so t(5) belongs to GB
  // and t(7) to RGB. Grouping the terms differently would round differently.
  return ((t(7) * r + t(5)) * g + t(6) * r + t(4)) * b + (t(3) * r + t(1)) * g + t(2) * r + t(0);
}

}  // namespace

#if HWY_TARGET == HWY_SCALAR

void ZrqColorClutEval(const CellClut& clut, Pixels<uint8_t>& pixels) {
  uint8_t* const rgb[3] = {pixels.Red(), pixels.Green(), pixels.Blue()};
  for (int x = 0, count = pixels.count; x < count; ++x) {
    // All three levels are copied first, because the loop over the channels overwrites them in
    // place while the polynomial still needs them.
    const int r = rgb[0][x], g = rgb[1][x], b = rgb[2][x];
    const ZRQ_COLOR_CLUT_CELL& cell = clut.cells[clut.IndexOf(r, g, b)];
    for (int c = 0; c < 3; ++c) {
      const auto term = [&](int k) { return double{cell.terms[k][c]}; };
      const auto value = static_cast<float>(Polynomial<double>(term, r, g, b));
      // The polynomial has been rounded to single precision by now; the scaling to 255 is done in
      // double.
      rgb[c][x] = TruncateToSample(double{value} * clut.inverseScale * 255, 255);
    }
  }
}

#else

// Each 128-bit block of a vector holds the channels of one pixel.
namespace {

constexpr int kCapacity = Pixels<uint8_t>::kCapacity;
constexpr hn::ScalableTag<float> kFloats;
using Floats = hn::Vec<hn::ScalableTag<float> >;
using CellPointer = const ZRQ_COLOR_CLUT_CELL*;

// A term of the first cell and, for a second block, of the fifth.
HWY_INLINE Floats LoadTerm(const CellPointer* cells, int k) {
  // With eight lanes, the first block serves one of pixels 0 to 3 and the second the pixel four
  // places on, hence cells[4]. Combine takes the upper block first.
  const hn::Full128<float> block;
#if HWY_TARGET == HWY_AVX2
  return hn::Combine(kFloats, hn::Load(block, cells[4]->terms[k]),
                     hn::Load(block, cells[0]->terms[k]));
#else
  return hn::Load(block, cells[0]->terms[k]);
#endif
}

// The result for the pixel in one lane of each block of r, g and b.
template <int kLane>
HWY_INLINE Ints Evaluate(const CellPointer* cells, Floats r, Floats g, Floats b, Floats toLevels) {
  // Moving the pointer by kLane keeps the cells in step with the broadcast lanes: for lane 1 they
  // are those of pixels 1 and, with two blocks, 5.
  const auto term = [=](int k) HWY_ATTR { return LoadTerm(cells + kLane, k); };
  const Floats values =
      Polynomial(term, hn::Broadcast<kLane>(r), hn::Broadcast<kLane>(g), hn::Broadcast<kLane>(b));
  // The limit is applied before the conversion, so a large value cannot leave the range of an
  // integer lane.
  return Truncate(hn::Min(values * toLevels, hn::Set(kFloats, 255)));
}

}  // namespace

HWY_FLATTEN void ZrqColorClutEval(const CellClut& clut, Pixels<uint8_t>& pixels) {
  uint8_t* const rgb[3] = {pixels.Red(), pixels.Green(), pixels.Blue()};
  // Whole vectors are read and written, so the loops may pass the last pixel. What lies there is
  // still looked up, which is harmless to the lookup because CellOf limits every byte to a cell of
  // the lattice.
  const int count = static_cast<int>(hwy::RoundUpTo(pixels.count, simd::kLanes<uint8_t>));
  CellPointer cells[kCapacity];
  for (int x = 0; x < count; ++x)
    cells[x] = clut.cells + clut.IndexOf(rgb[0][x], rgb[1][x], rgb[2][x]);

  const Floats toLevels = hn::Set(kFloats, clut.inverseScale * 255);
  // Four bytes for each pixel, the last from the spare lane.
  alignas(64) uint8_t results[4 * kCapacity];
  for (int x = 0; x < count; x += simd::kLanes<float>) {
    const auto load = [&](int c) HWY_ATTR {
      const hn::Rebind<uint8_t, hn::ScalableTag<float> > d8;
      return hn::ConvertTo(kFloats, hn::PromoteTo(kInts, hn::Load(d8, rgb[c] + x)));
    };
    const Floats r = load(0), g = load(1), b = load(2);
    // Each call yields one pixel per block, so the four together cover all pixels of r, g and b.
    // After narrowing, pixel x has to lie at byte 4 * x, since the loop below separates the
    // channels on that basis.
    const Quarters levels = {
        Evaluate<0>(cells + x, r, g, b, toLevels), Evaluate<1>(cells + x, r, g, b, toLevels),
        Evaluate<2>(cells + x, r, g, b, toLevels), Evaluate<3>(cells + x, r, g, b, toLevels)};
    hn::Store(Narrow(Narrow(levels)), kBytes, results + 4 * x);
  }

  for (int x = 0; x < count; x += simd::kLanes<uint8_t>) {
    Bytes channels[4];
    hn::LoadInterleaved4(kBytes, results + 4 * x, channels[0], channels[1], channels[2],
                         channels[3]);
    // The fourth channel is the spare lane and is dropped.
    for (int c = 0; c < 3; ++c) hn::Store(channels[c], kBytes, rgb[c] + x);
  }
}

#endif

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
