/*
 * Turns rows of colours into one row of output pixels, a vector at a time. The two entry templates
 * differ only in how they fetch the outer colours: one splits interleaved pairs, the other reads
 * two separate rows. Each wraps that as a loader and hands it to Pack, which picks the pixel type
 * from the request. PackPixels then runs the loop and stores through StorePixels.
 */
#include "algo/cfa/packing.h"

#include "algo/cfa/store-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {
namespace {

// loadChroma(d, x, first, third) fetches the two outer samples of a vector of pixels.
template <class Pixel, class Chroma, class Green, class LoadChroma>
void PackPixels(const Request& request, int y, const Green* green, LoadChroma loadChroma) {
  auto* row = request.OutputRow<Pixel>(y);
  const int shift = request.data.Shift();
  simd::CoverWithVectors<Green>(0, request.width, [=](auto d, int x) HWY_ATTR {
    // Chroma gets as many lanes as green, not as many bytes. StorePixels needs equal lane counts
    // even when green is in words and chroma in bytes.
    const hn::Rebind<Chroma, decltype(d)> dc;
    hn::Vec<decltype(dc)> first, third;
    loadChroma(dc, x, first, third);
    StorePixels<Pixel>(first, hn::LoadU(d, green + x), third, shift, row, x);
  });
}

template <class Chroma, class Green, class LoadChroma>
void Pack(const Request& request, int y, const Green* green, LoadChroma loadChroma) {
  const bool three = request.data.samples == 3;
  // Chroma in bytes is already at the depth of an 8-bit output, so the 16-bit pixel types are
  // compiled only for chroma in words.
  if constexpr (sizeof(Chroma) == 2) {
    if (request.data.dataClass == DataClass::kU16) {
      return three ? PackPixels<Rgb16, Chroma>(request, y, green, loadChroma)
                   : PackPixels<Rgba16, Chroma>(request, y, green, loadChroma);
    }
  }
  return three ? PackPixels<Rgb8, Chroma>(request, y, green, loadChroma)
               : PackPixels<Rgba8, Chroma>(request, y, green, loadChroma);
}

}  // namespace

template <class Green, class Chroma>
void ZrqInterleaveGRb(const Request& request, int y, const Green* green, const Chroma* redBlue,
                      bool blueFirst) {
  Pack<Chroma>(request, y, green, [=](auto d, ptrdiff_t x, auto& first, auto& third) HWY_ATTR {
    // The pairs hold red before blue, so exchanging the two targets is enough to exchange the
    // colours. A pair of 10 and 20 gives first = 20 and third = 10 when blueFirst is set.
    if (blueFirst) {
      hn::LoadInterleaved2(d, redBlue + 2 * x, third, first);
    } else {
      hn::LoadInterleaved2(d, redBlue + 2 * x, first, third);
    }
  });
}

template <class Green, class Chroma>
void PackRow(const Request& request, int y, const Chroma* first, const Green* green,
             const Chroma* third) {
  Pack<Chroma>(request, y, green, [=](auto d, int x, auto& firstLanes, auto& thirdLanes) HWY_ATTR {
    firstLanes = hn::LoadU(d, first + x);
    thirdLanes = hn::LoadU(d, third + x);
  });
}

template void ZrqInterleaveGRb(const Request&, int, const uint8_t*, const uint8_t*, bool);
template void ZrqInterleaveGRb(const Request&, int, const uint16_t*, const uint8_t*, bool);
template void ZrqInterleaveGRb(const Request&, int, const uint16_t*, const uint16_t*, bool);
template void PackRow(const Request&, int, const uint8_t*, const uint8_t*, const uint8_t*);
template void PackRow(const Request&, int, const uint8_t*, const uint16_t*, const uint8_t*);
template void PackRow(const Request&, int, const uint16_t*, const uint16_t*, const uint16_t*);

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
