#include "media/move_pixels.h"

#include <algorithm>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace media::HWY_NAMESPACE {
namespace {

namespace hn = zrq::hn;
using zrq::Plane;

// Byte shuffles do not cross 16 bytes, so wider vectors gain nothing here.
using Bytes = hn::CappedTag<uint8_t, 16>;
using OneByte = hn::CappedTag<uint8_t, 1>;
constexpr int kBlock = zrq::simd::kLanesOf<Bytes>;

// A run of pixels, one vector for each channel.
template <int kChannels, class D>
struct Pixels {
  HWY_INLINE void Load(const uint8_t* row, int x) {
    if constexpr (kChannels == 1) {
      channel[0] = hn::LoadU(D(), row + x);
    } else {
      hn::LoadInterleaved3(D(), row + 3 * x, channel[0], channel[1], channel[2]);
    }
  }

  HWY_INLINE void Store(uint8_t* row, int x) const {
    if constexpr (kChannels == 1) {
      hn::StoreU(channel[0], D(), row + x);
    } else {
      hn::StoreInterleaved3(channel[0], channel[1], channel[2], D(), row + 3 * x);
    }
  }

  hn::Vec<D> channel[kChannels];
};

// Reverses as many whole pixels as a vector holds with one shuffle, and returns where it stopped.
// With three channels a byte is left over: the load begins a byte early, and the store's last byte
// is overwritten by what follows. Both stay inside the row as long as one more pixel is left.
template <int kChannels, class D>
HWY_INLINE ptrdiff_t MirrorVectors(D d, const uint8_t* source, uint8_t* destination,
                                   ptrdiff_t bytes, const uint8_t* nextSource) {
  constexpr int kBytes = zrq::simd::kLanesOf<D>;
  constexpr int kStep = kBytes - kBytes % kChannels;
  ptrdiff_t done = 0;
  if constexpr (kBytes > 1) {
    uint8_t order[kBytes] = {};
    for (int i = 0; i < kStep; ++i) {
      order[i] = static_cast<uint8_t>(kBytes - (i / kChannels + 1) * kChannels + i % kChannels);
    }
    const auto backwards = hn::LoadU(d, order);
    for (; done + kBytes <= bytes; done += kStep) {
      // The processor does not foresee rows that follow forwards but are each read backwards.
      __builtin_prefetch(nextSource + done);
      const auto pixels = hn::LoadU(d, source + bytes - done - kBytes);
      hn::StoreU(hn::TableLookupBytes(pixels, backwards), d, destination + done);
    }
  }
  return done;
}

// Interleaving the upper half of the rows with the lower half, log2(n) times, transposes n × n.
template <int kChannels, class D>
HWY_INLINE void TransposeBlock(D d, Plane<const uint8_t> source, Plane<uint8_t> destination, int x,
                               int y) {
  constexpr int kSide = zrq::simd::kLanesOf<D>;
  Pixels<kChannels, D> rows[kSide];
#pragma GCC unroll 16
  for (int i = 0; i < kSide; ++i) rows[i].Load(source.Row(y + i), x);
  if constexpr (kSide > 1) {
#pragma GCC unroll 3
    for (int c = 0; c < kChannels; ++c) {
#pragma GCC unroll 4
      for (int round = 1; round < kSide; round *= 2) {
        hn::Vec<D> mixed[kSide];
#pragma GCC unroll 8
        for (int i = 0; i < kSide / 2; ++i) {
          mixed[2 * i] = InterleaveLower(d, rows[i].channel[c], rows[i + kSide / 2].channel[c]);
          mixed[2 * i + 1] = InterleaveUpper(d, rows[i].channel[c], rows[i + kSide / 2].channel[c]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < kSide; ++i) rows[i].channel[c] = mixed[i];
      }
    }
  }
#pragma GCC unroll 16
  for (int i = 0; i < kSide; ++i) rows[i].Store(destination.Row(x + i), y);
}

// Tile by tile, so that each cache line of both images is used up while it is there. The last block
// of a side overlaps the one before it.
template <int kChannels, class D>
void TransposeTiles(D d, Plane<const uint8_t> source, Plane<uint8_t> destination, int width,
                    int height) {
  constexpr int kSide = zrq::simd::kLanesOf<D>;
  constexpr int64_t kTileWidth = 64;
  constexpr int64_t kTileHeight = 256;
  for (int64_t left = 0; left < width; left += kTileWidth) {
    for (int64_t top = 0; top < height; top += kTileHeight) {
      const int64_t right = std::min<int64_t>(left + kTileWidth, width);
      const int64_t bottom = std::min<int64_t>(top + kTileHeight, height);
      for (int64_t x = left; x < right; x += kSide) {
        for (int64_t y = top; y < bottom; y += kSide) {
          TransposeBlock<kChannels>(d, source, destination, std::min<int>(x, width - kSide),
                                    std::min<int>(y, height - kSide));
        }
      }
    }
  }
}

}  // namespace

template <int kChannels>
void Mirror(Plane<const uint8_t> source, Plane<uint8_t> destination, int width, int height) {
  const ptrdiff_t bytes = ptrdiff_t{width} * kChannels;
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = source.Row(y);
    uint8_t* to = destination.Row(y);
    ptrdiff_t i =
        MirrorVectors<kChannels>(Bytes(), from, to, bytes, source.Row(std::min(y + 1, height - 1)));
    for (; i < bytes; i += kChannels) {
      std::copy_n(from + bytes - kChannels - i, kChannels, to + i);
    }
  }
}

template <int kChannels>
void Transpose(Plane<const uint8_t> source, Plane<uint8_t> destination, int width, int height) {
  if (width >= kBlock && height >= kBlock) {
    TransposeTiles<kChannels>(Bytes(), source, destination, width, height);
  } else {
    TransposeTiles<kChannels>(OneByte(), source, destination, width, height);
  }
}

template void Mirror<1>(Plane<const uint8_t>, Plane<uint8_t>, int, int);
template void Mirror<3>(Plane<const uint8_t>, Plane<uint8_t>, int, int);
template void Transpose<1>(Plane<const uint8_t>, Plane<uint8_t>, int, int);
template void Transpose<3>(Plane<const uint8_t>, Plane<uint8_t>, int, int);

}  // namespace media::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
