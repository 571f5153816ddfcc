// Resampler A's run. Each of the 16 products of a row's and a column's weight is rounded before it
// is used, and the order of the sum is fixed, so the filter cannot be split into two passes.
// Instead a vector holds several pixels of the result.

#include <algorithm>
#include <cstring>

#include "algo/runtime/simd-inl.h"
#include "algo/superres/resamplers.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::superres::HWY_NAMESPACE {
namespace {

// Some columns of the result, few enough for their taps to lie on the stack.
template <class Pixel>
class Strip {
 public:
  using T = typename Pixel::Sample;
  static constexpr int kCapacity = 256;

  Strip(const Weights* columns, const Job<Pixel>& job, int first)
      : first_(first), count_(std::min(kCapacity, job.resultSize.width - first)) {
    for (int i = 0; i < count_; ++i) {
      const auto index = static_cast<int>(SourcePosition(first + i, job.scale));
      offsets_[i] = (HoldInside(index, job.sourceSize.width) - 1) * Pixel::kChannels;
      for (int q = 0; q < kTaps; ++q) weights_[q][i] = columns[first + i][q];
    }
  }

  // `window` begins with the first of the four source rows.
  void ResampleRow(Plane<const T> window, const Weights& rowWeights, T* row) {
    Gather(window);
    T* pixels = row + ptrdiff_t{first_} * Pixel::kChannels;
    simd::CoverWithVectors<float>(0, count_, [&](auto df, int i) HWY_ATTR {
      const hn::Rebind<T, decltype(df)> d;
      if constexpr (Pixel::kChannels == 1) {
        hn::StoreU(Sum<0>(df, rowWeights, i), d, pixels + i);
      } else {
        hn::StoreInterleaved3(Sum<0>(df, rowWeights, i), Sum<1>(df, rowWeights, i),
                              Sum<2>(df, rowWeights, i), d, pixels + 3 * i);
      }
    });
  }

 private:
  // The four pixels under a column's taps fill exactly this many 32-bit words.
  static constexpr int kWords = Pixel::kChannels * sizeof(T);

  void Gather(Plane<const T> window) {
    for (int i = 0; i < count_; ++i) {
      for (int a = 0; a < kTaps; ++a) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(window.Row(a) + offsets_[i]);
        for (int w = 0; w < kWords; ++w) std::memcpy(&words_[a][w][i], bytes + 4 * w, 4);
      }
    }
  }

  template <int kChannel, class DF>
  HWY_INLINE auto Sum(DF df, const Weights& rowWeights, int i) const {
    const hn::RebindToSigned<DF> di;
    const auto term = [&](int a, int q) HWY_ATTR {
      const int bit = (q * Pixel::kChannels + kChannel) * 8 * static_cast<int>(sizeof(T));
      const auto shifted = hn::ShiftRightSame(hn::LoadU(di, &words_[a][bit / 32][i]), bit % 32);
      const auto sample = hn::And(shifted, hn::Set(di, hwy::LimitsMax<T>()));
      const auto weight = hn::Mul(hn::Set(df, rowWeights[a]), hn::LoadU(df, &weights_[q][i]));
      return hn::Mul(hn::ConvertTo(df, sample), weight);
    };
    const auto column = [&](int q) HWY_ATTR {
      return hn::Add(hn::Add(hn::Add(term(0, q), term(1, q)), term(2, q)), term(3, q));
    };
    const auto total = hn::Add(hn::Add(column(0), column(1)), hn::Add(column(2), column(3)));
    const auto limited = hn::Min(hn::ConvertTo(di, total), hn::Set(di, Pixel::kMax));
    return hn::DemoteTo(hn::Rebind<T, DF>(), limited);
  }

  const int first_, count_;
  int offsets_[kCapacity];
  float weights_[kTaps][kCapacity];
  int32_t words_[kTaps][kWords][kCapacity];
};

// The last pixel of a packed row is summed in reading order, from exact products. It can differ by
// one from what the order of the others gives.
void ResampleLastPixel(Plane<const uint8_t> taps, const Weights& rowWeights,
                       const Weights& columnWeights, uint8_t* pixel) {
  for (int channel = 0; channel < Rgb8::kChannels; ++channel) {
    float sum = 0;
    for (int a = 0; a < kTaps; ++a) {
      for (int q = 0; q < kTaps; ++q) {
        const double weight = rowWeights[a] * columnWeights[q];
        sum = static_cast<float>(sum + weight * taps.Row(a)[q * Rgb8::kChannels + channel]);
      }
    }
    pixel[channel] = static_cast<uint8_t>(std::clamp<float>(sum, 0, Rgb8::kMax));
  }
}

}  // namespace

template <class Pixel>
void ZrqResamplerA(const ZRQ_RESAMPLER_A_STATE& state, const Job<Pixel>& job, Band band) {
  // From the table's own position: one that was rounded otherwise could name another sample.
  const auto firstTap = [&](int i, int side) HWY_ATTR {
    return HoldInside(static_cast<int>(SourcePosition(i, job.scale)), side) - 1;
  };
  const auto window = [&](int y)
                          HWY_ATTR { return job.source.At(0, firstTap(y, job.sourceSize.height)); };

  for (int first = 0; first < job.resultSize.width; first += Strip<Pixel>::kCapacity) {
    Strip<Pixel> strip(state.columns, job, first);
    for (int y = band.begin; y < band.end; ++y) {
      strip.ResampleRow(window(y), state.rows[y], job.result.Row(y));
    }
  }
  if constexpr (Pixel::kChannels == 3) {
    const int last = job.resultSize.width - 1;
    for (int y = band.begin; y < band.end; ++y) {
      ResampleLastPixel(window(y).At(3 * firstTap(last, job.sourceSize.width), 0), state.rows[y],
                        state.columns[last], job.result.Row(y) + 3 * last);
    }
  }
}

template void ZrqResamplerA(const ZRQ_RESAMPLER_A_STATE&, const Job<Mono8>&, Band);
template void ZrqResamplerA(const ZRQ_RESAMPLER_A_STATE&, const Job<Mono12>&, Band);
template void ZrqResamplerA(const ZRQ_RESAMPLER_A_STATE&, const Job<Rgb8>&, Band);

}  // namespace zrq::superres::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
