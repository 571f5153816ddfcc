/*
 * Multiplies a run of pixels by a 3 × 3 matrix in place, with one kernel for each width of
 * arithmetic: doubles, 64-bit sums, 32-bit sums, pairs of 16-bit products, and 16-bit gains.
 * FindMatrixKernel inspects the coefficients and returns the narrowest kernel they fit, and the
 * kernels rely on that choice without testing it again. The vector kernels handle whole vectors,
 * so they also change lanes past `count`, for which the capacity of Pixels has room.
 */
#include "algo/color/matrix.h"

#include <limits>

#include "algo/color/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {
namespace {

// With sums of type double or int64_t, one pixel at a time.
template <class T, class Sum>
void ZrqColorTransformRow(const Matrix& matrix, int max, Pixels<T>& pixels) {
  constexpr bool kFloat = std::is_floating_point_v<Sum>;
  const auto factor = [&](int k) HWY_ATTR { return kFloat ? Sum(matrix.m[k]) : Sum(matrix.q[k]); };
  for (int x = 0; x < pixels.count; ++x) {
    // All three samples are copied first, because the results overwrite them: the second channel
    // would otherwise be computed from the new first one.
    const T s[3] = {pixels.channel[0][x], pixels.channel[1][x], pixels.channel[2][x]};
    for (int c = 0; c < 3; ++c) {
      const Sum sum = factor(3 * c) * s[0] + factor(3 * c + 1) * s[1] + factor(3 * c + 2) * s[2];
      if constexpr (kFloat) {
        // TruncateToInt32 turns a sum of 2^31 or more into INT32_MIN, so it ends as 0 and not as
        // max.
        pixels.channel[c][x] = static_cast<T>(std::clamp(TruncateToInt32(sum), 0, max));
      } else {
        pixels.channel[c][x] = static_cast<T>(std::clamp<Sum>(sum >> matrix.shift, 0, max));
      }
    }
  }
}

// With sums of 32 bits.
template <class T>
void ZrqColorTransformRow32(const Matrix& matrix, int max, Pixels<T>& pixels) {
  const hn::ScalableTag<int32_t> di;
  const hn::Rebind<T, decltype(di)> d;
  const std::array<int32_t, 9> q = matrix.q;
  const int shift = matrix.shift;
  for (int x = 0, count = pixels.count; x < count; x += simd::kLanes<int32_t>) {
    const auto s0 = hn::PromoteTo(di, hn::Load(d, pixels.channel[0] + x));
    const auto s1 = hn::PromoteTo(di, hn::Load(d, pixels.channel[1] + x));
    const auto s2 = hn::PromoteTo(di, hn::Load(d, pixels.channel[2] + x));
    for (int c = 0; c < 3; ++c) {
      const auto sum = s0 * hn::Set(di, q[3 * c]) + s1 * hn::Set(di, q[3 * c + 1]) +
                       s2 * hn::Set(di, q[3 * c + 2]);
      // Only the upper limit needs a Min, as DemoteTo saturates negatives to 0. With a max of
      // 1023, 1500 becomes 1023 and -5 becomes 0.
      const auto limited = hn::Min(hn::ShiftRightSame(sum, shift), hn::Set(di, max));
      hn::Store(hn::DemoteTo(d, limited), d, pixels.channel[c] + x);
    }
  }
}

#if HWY_TARGET != HWY_SCALAR

// Bytes with coefficients of 16 bits, where one instruction forms and adds two products.
void ZrqColorTransformRowPairs(const Matrix& matrix, int /*max*/, Pixels<uint8_t>& pixels) {
  Ints firstTwo[3], third[3];
  for (int c = 0; c < 3; ++c) {
    firstTwo[c] = hn::Set(kInts, Pair(matrix.q[3 * c], matrix.q[3 * c + 1]));
    third[c] = hn::Set(kInts, Pair(matrix.q[3 * c + 2], 0));
  }
  const int shift = matrix.shift;
  for (int x = 0, count = pixels.count; x < count; x += simd::kLanes<uint8_t>) {
    const auto load = [&](int c)
                          HWY_ATTR { return Widen(hn::Load(kBytes, pixels.channel[c] + x)); };
    const Quarters s01 = Pair(load(0), load(1));
    // The upper word meets the 0 in `third`, so its value is irrelevant and the channel is paired
    // with itself.
    const Quarters s2 = Pair(load(2), load(2));
    for (int c = 0; c < 3; ++c) {
      Quarters sums;
      for (int i = 0; i < 4; ++i) {
        const Ints sum = AddProducts(s01[i], firstTwo[c], AddProducts(s2[i], third[c]));
        sums[i] = hn::ShiftRightSame(sum, shift);
      }
      hn::Store(Narrow(Narrow(sums)), kBytes, pixels.channel[c] + x);
    }
  }
}

// A diagonal that turns into factors of 16 bits with 16 - kHeadroom fraction bits. The samples
// take the other kHeadroom bits, so the result is the upper word of the product.
constexpr int kHeadroom = 4;
constexpr int kGainBits = 16 - kHeadroom;

bool IsSmallGains(const Matrix& matrix) {
  if (matrix.shift > kGainBits) return false;
  for (int k = 0; k < 9; ++k) {
    // The largest factor that still fits 16 bits once shifted up: with a shift of 10 it is 65535
    // >> 2 = 16383. Indices 0, 4 and 8 are the diagonal; the rest must be 0.
    const int32_t limit = k % 4 == 0 ? UINT16_MAX >> (kGainBits - matrix.shift) : 0;
    if (matrix.q[k] < 0 || matrix.q[k] > limit) return false;
  }
  return true;
}

void ZrqColorTransformRowGains(const Matrix& matrix, int /*max*/, Pixels<uint8_t>& pixels) {
  const hn::ScalableTag<uint16_t> du;
  for (int c = 0; c < 3; ++c) {
    const auto gain = hn::Set(du, matrix.q[4 * c] << (kGainBits - matrix.shift));
    for (int x = 0, count = pixels.count; x < count; x += simd::kLanes<uint8_t>) {
      Halves words = Widen(hn::Load(kBytes, pixels.channel[c] + x));
      for (Words& half : words) {
        const auto raised = hn::ShiftLeft<kHeadroom>(hn::BitCast(du, half));
        // Equals sample × q >> shift. For sample 100, q 1536 and shift 10, 1600 × 6144 >> 16 =
        // 150. The word is at most 4079, so it stays non-negative when read as signed.
        half = hn::BitCast(kWords, hn::MulHigh(raised, gain));
      }
      hn::Store(Narrow(words), kBytes, pixels.channel[c] + x);
    }
  }
}

#endif

}  // namespace

template <class T>
MatrixKernel<T> FindMatrixKernel(const Matrix& matrix) {
  if (!matrix.quantised) return &ZrqColorTransformRow<T, double>;
#if HWY_TARGET != HWY_SCALAR
  if constexpr (sizeof(T) == 1) {
    if (IsSmallGains(matrix)) return &ZrqColorTransformRowGains;
    // The norm bounds each coefficient as well as the sums, so Pair loses nothing and 32767 × 255
    // stays far below 2^31.
    if (matrix.Norm() <= INT16_MAX) return &ZrqColorTransformRowPairs;
  }
#endif
  // A word may hold more than its depth allows.
  const bool fits = matrix.Norm() * std::numeric_limits<T>::max() <= INT32_MAX;
  return fits ? &ZrqColorTransformRow32<T> : &ZrqColorTransformRow<T, int64_t>;
}

template MatrixKernel<uint8_t> FindMatrixKernel<uint8_t>(const Matrix&);
template MatrixKernel<uint16_t> FindMatrixKernel<uint16_t>(const Matrix&);

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
