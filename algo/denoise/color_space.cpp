/*
 * Converts rows between 8-bit RGB, packed or planar, and three float planes, with one 3 × 3 matrix
 * for each direction. ZrqDenoiseFromRgb widens bytes to double and mixes them with the forward
 * matrix; ZrqDenoiseToRgb mixes the planes with the inverse one and cuts the results to bytes.
 * Both go through Mix, whose fixed order of operations decides the last bit of a sample, so its
 * arithmetic must not be rearranged.
 */
#include "algo/denoise/color_space.h"

#include <array>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::HWY_NAMESPACE {
namespace {

using Weights = std::array<float, 3>;
using Matrix = std::array<Weights, 3>;

// Row i of `forward` holds the weights of R, G and B in plane i; the rows of `inverse` hold the
// weights of the three planes in R, G and B.
struct Transforms {
  Matrix forward, inverse;
};

// The coefficients have these few digits on purpose: stored profiles were measured with them.
constexpr Transforms kOpponent = {
    {{{0.3333f, 0.3333f, 0.3333f}, {0.5f, 0, -0.5f}, {0.25f, -0.5f, 0.25f}}},
    {{{1, 1, 0.6667f}, {1, 0, -1.3333f}, {1, -1, 0.6667f}}}};
// ITU-R BT.601, full range.
constexpr Transforms kYcc = {
    {{{0.299f, 0.587f, 0.114f}, {-0.169f, -0.331f, 0.5f}, {0.5f, -0.419f, -0.081f}}},
    {{{1, 0, 1.402f}, {1, -0.344f, -0.714f}, {1, 1.772f, 0}}}};

// Any value other than kSpaceYcc selects the opponent space.
const Transforms& TransformsOf(RgbSpace space) { return space == kSpaceYcc ? kYcc : kOpponent; }

// Summed in double precision from left to right, then rounded to single.
template <class D, class V>
HWY_INLINE auto Mix(D d, const Weights& weights, V a, V b, V c) {
  // Separate Mul and Add round after each step. A fused multiply-add would round once, and tiers
  // with and without it could differ.
  const V ab = hn::Add(hn::Mul(a, hn::Set(d, weights[0])), hn::Mul(b, hn::Set(d, weights[1])));
  return hn::DemoteTo(hn::Rebind<float, D>(), hn::Add(ab, hn::Mul(c, hn::Set(d, weights[2]))));
}

template <class D, class Bytes>
HWY_INLINE auto Widen(D d, Bytes bytes) {
  return hn::PromoteTo(d, hn::PromoteTo(hn::Rebind<int32_t, D>(), bytes));
}

// What is not a number becomes 0.
template <class V>
HWY_INLINE auto ToBytes(V value) {
  const hn::DFromV<V> df;
  // The comparison is false for NaN as well as for negative values, so both become 0. The upper
  // limit is applied before the conversion to integer, which then only drops the fraction: grey
  // 100 in the opponent space is 99.99 and comes back as 99.
  const V positive = hn::IfThenElseZero(hn::Gt(value, hn::Zero(df)), value);
  const auto whole =
      hn::ConvertTo(hn::RebindToSigned<decltype(df)>(), hn::Min(positive, hn::Set(df, UINT8_MAX)));
  return hn::DemoteTo(hn::Rebind<uint8_t, decltype(df)>(), whole);
}

}  // namespace

void ZrqDenoiseFromRgb(RgbSpace space, RgbRows rgb, Planes<float> planes, int width, int height) {
  const Matrix matrix = TransformsOf(space).forward;
  const bool packed = rgb.packed;
  for (int y = 0; y < height; ++y) {
    const std::array from = rgb.planes.From(y).data;
    const std::array to = planes.From(y).data;
    simd::CoverWithVectors<double>(0, width, [=](auto d, int x) HWY_ATTR {
      // Rebind keeps the number of lanes, so a step loads just as many bytes per channel as there
      // are doubles in a vector.
      const hn::Rebind<uint8_t, decltype(d)> d8;
      const hn::Rebind<float, decltype(d)> df;
      hn::Vec<decltype(d8)> r, g, b;
      if (packed) {
        // Pixel x starts at byte 3x of the first plane. The product is formed in ptrdiff_t, so it
        // isn't limited to the range of int.
        hn::LoadInterleaved3(d8, from[0] + ptrdiff_t{3} * x, r, g, b);
      } else {
        r = hn::LoadU(d8, from[0] + x);
        g = hn::LoadU(d8, from[1] + x);
        b = hn::LoadU(d8, from[2] + x);
      }
      for (int c = 0; c < 3; ++c) {
        hn::StoreU(Mix(d, matrix[c], Widen(d, r), Widen(d, g), Widen(d, b)), df, to[c] + x);
      }
    });
  }
}

void ZrqDenoiseToRgb(RgbSpace space, Planes<float> planes, RgbRows rgb, int width, int height) {
  const Matrix matrix = TransformsOf(space).inverse;
  const bool packed = rgb.packed;
  for (int y = 0; y < height; ++y) {
    const std::array from = planes.From(y).data;
    const std::array to = rgb.planes.From(y).data;
    simd::CoverWithVectors<double>(0, width, [=](auto d, int x) HWY_ATTR {
      const hn::Rebind<uint8_t, decltype(d)> d8;
      const hn::Rebind<float, decltype(d)> df;
      const auto p0 = hn::PromoteTo(d, hn::LoadU(df, from[0] + x));
      const auto p1 = hn::PromoteTo(d, hn::LoadU(df, from[1] + x));
      const auto p2 = hn::PromoteTo(d, hn::LoadU(df, from[2] + x));
      const auto r = ToBytes(Mix(d, matrix[0], p0, p1, p2));
      const auto g = ToBytes(Mix(d, matrix[1], p0, p1, p2));
      const auto b = ToBytes(Mix(d, matrix[2], p0, p1, p2));
      // Has to leave here: for a packed image RgbRows::Of sets all three pointers to the first
      // plane, so the planar stores below would overwrite the pixels.
      if (packed) return hn::StoreInterleaved3(r, g, b, d8, to[0] + ptrdiff_t{3} * x);
      hn::StoreU(r, d8, to[0] + x);
      hn::StoreU(g, d8, to[1] + x);
      hn::StoreU(b, d8, to[2] + x);
    });
  }
}

}  // namespace zrq::denoise::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
