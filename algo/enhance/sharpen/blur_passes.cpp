// The two passes of the triple box.

#include <algorithm>
#include <cstring>

#include "algo/enhance/sharpen/triple_box.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {
namespace {

// Four lines of samples that are 0, n, 2n and 3n steps old.
struct Taps {
  // Computes s0 - 3·s1 + 3·s2 - s3, the differences that three running sums turn into a triple
  // box. With bytes the result stays within ±1020, so 16-bit lanes are enough.
  template <class D>
  HWY_INLINE hn::Vec<D> ThirdDifference(D d, int x) const {
    const hn::Rebind<uint8_t, D> d8;
    const auto at = [&](int age)
                        HWY_ATTR { return hn::PromoteTo(d, hn::LoadU(d8, line[age] + x)); };
    const auto inner = hn::Sub(at(2), at(1));
    return hn::Add(hn::Add(hn::Sub(at(0), at(3)), inner), hn::Add(inner, inner));
  }

  const uint8_t* line[4];
};

HWY_INLINE uint8_t ExactMean(int32_t sum, double factor) {
  return static_cast<uint8_t>(std::min(static_cast<int>(sum * factor), 255));
}

// Columns before `roundedEnd` round the product to single precision before the fraction is
// dropped; the rest use double. The pixels can differ: with n = 9 the float nearest 1/729 is
// slightly too small, so a flat 200 sums to 145800 and gives 199 in double, but 200 in single
// precision.
HWY_INLINE void WriteMeans(const int32_t* sums, float factor, int roundedEnd, int count,
                           uint8_t* means) {
  // Callers give the end relative to their own piece, so it may be negative or lie past the piece.
  roundedEnd = std::clamp(roundedEnd, 0, count);
  simd::CoverWithVectors<int32_t>(0, roundedEnd, [=](auto d, int x) HWY_ATTR {
    const hn::Rebind<float, decltype(d)> df;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const auto product = hn::Mul(hn::ConvertTo(df, hn::LoadU(d, sums + x)), hn::Set(df, factor));
    hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(d, product)), d8, means + x);
  });
  for (int x = roundedEnd; x < count; ++x) means[x] = ExactMean(sums[x], factor);
}

// The weighted sums along a padded row, a few at a time.
class RowSums {
 public:
  static constexpr int kChunk = 512;

  RowSums(const uint8_t* padded, int n)
      : taps_{{padded + 3 * n, padded + 2 * n, padded + n, padded}} {}

  // Taps and running sums carry on from the last call, so a row must be taken from left to right
  // without gaps. The buffers limit `count` to kChunk, and the next call overwrites the result.
  HWY_INLINE const int32_t* Next(int count) {
    simd::CoverWithVectors<int16_t>(0, count,
                                    [taps = taps_, out = differences_](auto d, int x) HWY_ATTR {
                                      hn::StoreU(taps.ThirdDifference(d, x), d, out + x);
                                    });
    for (const uint8_t*& line : taps_.line) line += count;
    int32_t first = first_, second = second_, third = third_;
#pragma GCC unroll 8
    // With n = 2, a lone sample of 1 has the differences 1, 0, -3, 0, 3, 0, -1, which become the
    // sums 1, 3, 3, 1, 0, 0, 0. These weights add up to n³ = 8.
    for (int x = 0; x < count; ++x) sums_[x] = third += second += first += differences_[x];
    first_ = first, second_ = second, third_ = third;
    return sums_;
  }

 private:
  Taps taps_;
  int32_t first_ = 0, second_ = 0, third_ = 0;
  HWY_ALIGN int16_t differences_[kChunk];
  HWY_ALIGN int32_t sums_[kChunk];
};

}  // namespace

void BlurRows(const PlanePair<uint8_t>& rows, const TripleBox& box, int roundedEnd,
              uint8_t* padded) {
  const int width = rows.width;
  const int interiorEnd = std::max(width - box.half, box.half);
  // Clearing once is enough: each row replaces only the middle, and the 3n zeros on either side
  // stay for the next.
  std::memset(padded, 0, width + 6 * box.n);
  for (int y = 0; y < rows.height; ++y) {
    std::memcpy(padded + 3 * box.n, rows.source.Row(y), width);
    uint8_t* out = rows.destination.Row(y);
    RowSums row(padded, box.n);
    const auto writeEnd = [&](int begin, int end) HWY_ATTR {
      const int32_t* sums = row.Next(end - begin);
      for (int x = begin; x < end; ++x) out[x] = ExactMean(sums[x - begin], box.Factor(x, width));
    };

    row.Next(box.half);  // The window has not reached the first sample yet.
    writeEnd(0, box.half);
    for (int x = box.half; x < interiorEnd; x += RowSums::kChunk) {
      const int count = std::min(RowSums::kChunk, interiorEnd - x);
      WriteMeans(row.Next(count), box.interior, roundedEnd - x, count, out + x);
    }
    writeEnd(interiorEnd, width);
  }
}

void BlurColumns(const PlanePair<uint8_t>& tile, const TripleBox& box, int roundedEnd,
                 ColumnScratch scratch) {
  constexpr int kRowsAhead = 8;
  constexpr int kCacheLine = 64;
  const int width = tile.width;
  const int ringRows = ColumnScratch::RingRows(box.m);
  std::memset(scratch.ring, 0, ringRows * width);
  for (int32_t* sums : scratch.sums) std::fill_n(sums, width, 0);

  // Runs `half` rows past the bottom, feeding in zeros, because each output row comes `half` rows
  // after its input.
  for (int y = 0; y < tile.height + box.half; ++y) {
    const auto ringRow = [&](int age) HWY_ATTR {
      return scratch.ring + (y + ringRows - age * box.n) % ringRows * width;
    };
    if (y < tile.height) {
      // Older rows are read from this ring, not from the tile, so the destination may overwrite
      // the source.
      std::memcpy(ringRow(0), tile.source.Row(y), width);
    } else {
      std::memset(ringRow(0), 0, width);
    }
    // The processor does not foresee a walk down short pieces of rows.
    const uint8_t* ahead = tile.source.Row(std::min(y + kRowsAhead, tile.height - 1));
    for (int x = 0; x < width; x += kCacheLine) __builtin_prefetch(ahead + x);

    const Taps taps{{ringRow(0), ringRow(1), ringRow(2), ringRow(3)}};
    simd::ForEachVector<int32_t>(0, width, [=](auto d, int x) HWY_ATTR {
      auto sum = taps.ThirdDifference(d, x);
      // The three sums of RowSums, kept for each column from row to row, so that neighbouring
      // columns can share a vector.
      for (int32_t* sums : scratch.sums) {
        sum = hn::Add(sum, hn::LoadU(d, sums + x));
        hn::StoreU(sum, d, sums + x);
      }
    });
    if (const int row = y - box.half; row >= 0) {
      WriteMeans(scratch.sums[2], box.Factor(row, tile.height), roundedEnd, width,
                 tile.destination.Row(row));
    }
  }
}

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
