// The block step: a stretch of a row's blocks is filtered, and then added to the sums.

#include <algorithm>
#include <type_traits>

#include "algo/denoise/swwalsh/walsh-inl.h"
#include "algo/runtime/samples-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::swwalsh::HWY_NAMESPACE {
namespace {

// What a stretch gives fits the first-level cache.
constexpr int kStretch = 256;
constexpr int kWidestVector = simd::kLanes<int16_t>;
// The last stretch may take up to a vector more than the others, so the buffers have room for
// that.
constexpr int kMaxStretch = kStretch + kWidestVector;

// One number for each block of a stretch. The zeros around them stand for the blocks outside it.
template <class Lane>
struct alignas(32) PerBlock {
  static constexpr int kZeros = 16;
  // Load goes back by up to kReach numbers, and the last vector of AddToSums runs past the blocks
  // by a similar amount. Both must still meet zeros.
  static_assert(kZeros >= kReach + simd::kLanes<int32_t>);
  using Number = std::make_unsigned_t<Lane>;

  template <class V>
  HWY_INLINE void Store(V v, int x) {
    // Estimates times weights need the unsigned range. A block that lost all its details weighs
    // 16, and 16 × 4095 = 65520 fits 16 bits only without a sign.
    const hn::RebindToUnsigned<hn::DFromV<V>> du;
    hn::StoreU(hn::BitCast(du, v), du, numbers + kZeros + x);
  }

  // To be called once the blocks are stored and before the first Load, as the numbers start out
  // uninitialised and the zeros at the end depend on the count.
  HWY_INLINE void Enclose(int count) {
    std::fill_n(numbers, kZeros, 0);
    std::fill_n(numbers + kZeros + count, kZeros, 0);
  }

  // Of the blocks whose column j lies at x.
  template <class D>
  HWY_INLINE hn::Vec<D> Load(D d, int x, int j) const {
    // A block that starts at s has its column j at s + 2j. For x = 10 and j = 3, the number is
    // that of block 4.
    return simd::LoadSamples(d, numbers + kZeros + x - kPitch * j);
  }

  Number numbers[kZeros + kMaxStretch + kZeros];
};

template <class Lane>
struct Stretch {
  PerBlock<Lane> estimates[kSide][kSide];  // Times the weight.
  PerBlock<Lane> weights;
};

// The five column sums from x on make up the box of block x, so `columnSums` must reach four
// columns past the last block. In 10-bit samples, a mean of 600 is shifted by 2 and gives bin 150,
// unless the table ends earlier.
template <class Lane, class Sum>
HWY_INLINE void LookUpThresholds(const Rule& rule, const Sum* columnSums, int count,
                                 Lane* thresholds) {
  int32_t bins[kMaxStretch];
  simd::CoverWithVectors<int32_t>(
      0, count, [=, to = bins, shift = rule.bits - 8](auto d, int x) HWY_ATTR {
        const hn::RebindToFloat<decltype(d)> df;
        auto sum = hn::Zero(d);
        for (int i = 0; i < kBoxSide; ++i) sum += simd::LoadSamples(d, columnSums + x + i);
        // Exact, as a 25th is far more than single precision loses of a 16-bit mean.
        const auto mean =
            hn::ConvertTo(d, hn::ConvertTo(df, sum) / hn::Set(df, kBoxSide * kBoxSide));
        hn::StoreU(hn::Min(hn::ShiftRightSame(mean, shift), hn::Set(d, kNoiseBins - 1)), d, to + x);
      });
  // Core doubles the threshold. From 8191 that makes 16382, which still fits a lane of 16 bits.
  constexpr int32_t kLimit = sizeof(Lane) == 2 ? kMaxShortThreshold : INT32_MAX;
  for (int x = 0; x < count; ++x) {
    thresholds[x] = static_cast<Lane>(std::min(rule.thresholds[bins[x]], kLimit));
  }
}

// Kept on purpose: bytes are divided by 16 after the inverse transform, and deeper samples on the
// way there. So the same threshold meets 16 times larger details in bytes.
template <class Lane, class T>
HWY_FLATTEN HWY_NOINLINE void FilterBlocks(const Rule& rule, Plane<const T> mosaic,
                                           const Lane* thresholds, int count,
                                           Stretch<Lane>* stretch) {
  // A block of bytes that are all 100 has 1600 in [0][0], and the final shift by 4 restores 100.
  // Deeper samples lose two bits in each forward pass instead, and need no final shift.
  constexpr int kPassShift = sizeof(T) == 1 ? 0 : 2;
  const int sharpen = rule.sharpen;
  // Samples of 16 bits may also come in short lanes if they are small, and there 65535 would not
  // fit.
  const auto max = static_cast<Lane>(std::min<int>((1 << rule.bits) - 1, hwy::LimitsMax<Lane>()));
  simd::CoverWithVectors<Lane>(0, count, [=](auto d, int x) HWY_ATTR {
    using V = hn::Vec<decltype(d)>;
    Block<V> block;
#pragma GCC unroll 16
    for (int k = 0; k < kSide * kSide; ++k) {
      const int i = k / kSide, j = k % kSide;
      // Lane n holds the block that starts at x + n, so one load fetches the same element of
      // neighbouring blocks.
      block[i][j] = simd::LoadSamples(d, mosaic.Row(kPitch * i) + x + kPitch * j);
    }
    ZrqDenoiseWalsh4x4<kPassShift>(block);
    // The thresholds are meant for details that have not grown, so sharpening comes after. It
    // leaves removed details at 0, and the weight as it is.
    const V weight = Core(block, hn::LoadU(d, thresholds + x));
    if (sharpen != 0) Sharpen(block, sharpen);
    ZrqDenoiseWalsh4x4<0>(block);
#pragma GCC unroll 16
    for (int k = 0; k < kSide * kSide; ++k) {
      const int i = k / kSide, j = k % kSide;
      const V sample = hn::ShiftRight<4 - 2 * kPassShift>(block[i][j]);
      // Sharpening and removal can push a sample out of range, so it is clamped before it is
      // weighted.
      stretch->estimates[i][j].Store(hn::Clamp(sample, hn::Zero(d), hn::Set(d, max)) * weight, x);
    }
    stretch->weights.Store(weight, x);
  });
}

template <class Lane>
HWY_INLINE void AddToSums(Stretch<Lane>& stretch, int count, std::array<SumRow, kSide> sums,
                          int first) {
  stretch.weights.Enclose(count);
  for (auto& row : stretch.estimates) {
    for (PerBlock<Lane>& estimates : row) estimates.Enclose(count);
  }
  const hn::ScalableTag<int32_t> d;
  // The columns go on past the last block's origin to its last sample. The final vector may run
  // further and adds zeros there, for which the rows of sums have their slack.
  for (int x = 0; x < count + kReach; x += simd::kLanes<int32_t>) {
    auto weight = hn::Zero(d);
    // A block has one weight for all its samples, so this sum serves all four rows.
    for (int j = 0; j < kSide; ++j) weight += stretch.weights.Load(d, x, j);
    for (int i = 0; i < kSide; ++i) {
      // Neighbouring stretches share kReach columns, and blocks from other rows add to the same
      // sums, so the old value must be kept.
      auto estimate = hn::LoadU(d, sums[i].estimates + first + x);
      for (int j = 0; j < kSide; ++j) estimate += stretch.estimates[i][j].Load(d, x, j);
      hn::StoreU(estimate, d, sums[i].estimates + first + x);
      hn::StoreU(hn::LoadU(d, sums[i].weights + first + x) + weight, d,
                 sums[i].weights + first + x);
    }
  }
}

template <class Lane, class T>
void AddStretch(const Rule& rule, Plane<const T> mosaic, const ColumnSum<T>* columnSums, int first,
                int count, const std::array<SumRow, kSide>& sums) {
  Lane thresholds[kMaxStretch];
  Stretch<Lane> stretch;
  LookUpThresholds(rule, columnSums + first, count, thresholds);
  FilterBlocks(rule, mosaic.At(first, 0), thresholds, count, &stretch);
  AddToSums(stretch, count, sums, first);
}

}  // namespace

template <class T>
void ZrqDenoiseSwwalshAccum(const Rule& rule, Plane<const T> mosaic, const ColumnSum<T>* columnSums,
                            int count, const std::array<SumRow, kSide>& sums) {
  std::array<const T*, kSide> rows;
  for (int i = 0; i < kSide; ++i) rows[i] = mosaic.Row(kPitch * i);
  // With vectors of 16 short lanes the limit is 272: a count of 270 is a single stretch, while 300
  // is split into 256 and 44.
  for (int first = 0, blocks = 0; first < count; first += blocks) {
    // Less than a vector is not left over.
    blocks = count - first <= kMaxStretch ? count - first : kStretch;
    // The range takes in the last block's last column. A single sample of 4096 in it sends the
    // whole stretch to lanes of 32 bits.
    if (simd::kTier != Tier::kPlain &&
        simd::NoneAbove(kMaxShortSample, rows, first, first + blocks + kReach)) {
      AddStretch<int16_t>(rule, mosaic, columnSums, first, blocks, sums);
    } else {
      AddStretch<int32_t>(rule, mosaic, columnSums, first, blocks, sums);
    }
  }
}

template decltype(ZrqDenoiseSwwalshAccum<uint8_t>) ZrqDenoiseSwwalshAccum<uint8_t>;
template decltype(ZrqDenoiseSwwalshAccum<uint16_t>) ZrqDenoiseSwwalshAccum<uint16_t>;

}  // namespace zrq::denoise::swwalsh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
