// How the algorithm libraries describe an image, and what each format code means.

#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "algo/runtime/status.h"

namespace zrq {

// Samples of more than 8 bits lie right-aligned in 16-bit words.
enum ZRQ_IMAGE_FORMAT : uint32_t {
  kFormatMono8 = 1,
  kFormatMono12 = 2,
  kFormatMono16 = 3,
  kFormatMono10 = 9,
  kFormatMono14 = 10,

  kFormatRgb8Planar = 200,
  kFormatRgb8 = 201,
  kFormatRgba8 = 203,
  kFormatRgb16Planar = 206,
  kFormatRgb16 = 207,
  kFormatRgba16 = 209,
  kFormatBgr8Planar = 210,
  kFormatBgr8 = 211,
  kFormatBgra8 = 213,
  kFormatBgr16Planar = 216,
  kFormatBgr16 = 217,
  kFormatBgra16 = 219,

  // Add a BayerPhase to these.
  kFormatBayer10 = 300,
  kFormatBayer12 = 304,
  kFormatBayer8 = 308,
  kFormatBayer16 = 312,
  kFormatBayer14 = 316,
};

// The first two samples of the top row.
enum class BayerPhase : uint32_t { kGr, kRg, kBg, kGb };

constexpr uint32_t BayerFormat(ZRQ_IMAGE_FORMAT base, BayerPhase phase) {
  return base + static_cast<uint32_t>(phase);
}

// What a mono, Bayer or RGB format code says.
struct FormatInfo {
  enum class Kind { kMono, kBayer, kPacked, kPlanar };

  constexpr int SampleBytes() const { return bits > 8 ? 2 : 1; }
  constexpr int Max() const { return (1 << bits) - 1; }

  Kind kind;
  int bits;
  int channels = 1;
  bool blueFirst = false;
  BayerPhase phase = BayerPhase::kGr;
};

constexpr std::optional<FormatInfo> DescribeFormat(uint32_t format) {
  using enum FormatInfo::Kind;
  constexpr int kBayerBits[] = {10, 12, 8, 16, 14};
  if (const uint32_t bayer = format - kFormatBayer10; bayer < 4 * std::size(kBayerBits)) {
    return FormatInfo{kBayer, kBayerBits[bayer / 4], 1, false, static_cast<BayerPhase>(bayer % 4)};
  }
  switch (format) {
    case kFormatMono8: return FormatInfo{kMono, 8};
    case kFormatMono10: return FormatInfo{kMono, 10};
    case kFormatMono12: return FormatInfo{kMono, 12};
    case kFormatMono14: return FormatInfo{kMono, 14};
    case kFormatMono16: return FormatInfo{kMono, 16};
    case kFormatRgb8Planar: return FormatInfo{kPlanar, 8, 3};
    case kFormatRgb16Planar: return FormatInfo{kPlanar, 16, 3};
    case kFormatBgr8Planar: return FormatInfo{kPlanar, 8, 3, true};
    case kFormatBgr16Planar: return FormatInfo{kPlanar, 16, 3, true};
    case kFormatRgb8: return FormatInfo{kPacked, 8, 3};
    case kFormatRgb16: return FormatInfo{kPacked, 16, 3};
    case kFormatBgr8: return FormatInfo{kPacked, 8, 3, true};
    case kFormatBgr16: return FormatInfo{kPacked, 16, 3, true};
    case kFormatRgba8: return FormatInfo{kPacked, 8, 4};
    case kFormatRgba16: return FormatInfo{kPacked, 16, 4};
    case kFormatBgra8: return FormatInfo{kPacked, 8, 4, true};
    case kFormatBgra16: return FormatInfo{kPacked, 16, 4, true};
    default: return std::nullopt;
  }
}

struct ZRQ_IMAGE {
  uint32_t format;
  int32_t width;
  int32_t height;
  int32_t step[4];  // In samples.
  void* plane[4];
  void* planeAlt[4];  // Equal to `plane`.
};

// A rectangle of pixels.
struct Region {
  // Whether it is not empty and nowhere outside the image.
  constexpr bool LiesIn(const ZRQ_IMAGE& image) const {
    return x >= 0 && y >= 0 && width > 0 && height > 0 && int64_t{x} + width <= image.width &&
           int64_t{y} + height <= image.height;
  }

  int32_t x, y, width, height;
};

// Whether format, size, steps and plane pointers fit together, checked in that order.
ZRQ_STATUS ZrqCheckImage(const ZRQ_IMAGE* image);

}  // namespace zrq
