// What the tests of all demosaicing methods share: the forms of source and output, and the colour
// of each place in a mosaic, written down independently of the library's tables.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "algo/cfa/cfa.h"
#include "src/Tools/PixelFormat.h"
#include "tests/support/library.h"
#include "tests/support/tiers.h"

namespace zrisp::test {

using CfaLibrary =
    Library<zrq::cfa::ZRQCFA_CREATE_PARAM, zrq::cfa::ZRQCFA_GetMemSize, zrq::cfa::ZRQCFA_Create,
            zrq::cfa::ZRQCFA_SetConfig, zrq::cfa::ZRQCFA_Process>;

enum Color { kRed, kGreen, kBlue };
using Rgb = std::array<int, 3>;

// The first cell of a mosaic, row by row, as in "RGGB".
struct Cell {
  Color At(int x, int y) const {
    const char letter = letters[(y & 1) * 2 + (x & 1)];
    return letter == 'R' ? kRed : letter == 'G' ? kGreen : kBlue;
  }

  const char* letters;
};

// By the library's Pattern.
inline constexpr Cell kPatternCells[] = {{"GRBG"}, {"GBRG"}, {"RGGB"}, {"BGGR"},
                                         {"RBGG"}, {"BRGG"}, {"GGRB"}, {"GGBR"}};

// A source's pixel type with a value of "DstPixelType".
struct Conversion {
  uint32_t outputType() const {
    constexpr uint32_t kTypes[] = {ZR_PIXEL_RGB8, ZR_PIXEL_RGBA8, ZR_PIXEL_RGB16, ZR_PIXEL_RGBA16,
                                   ZR_PIXEL_BGR8, ZR_PIXEL_BGRA8, ZR_PIXEL_BGR16, ZR_PIXEL_BGRA16};
    return kTypes[output];
  }
  Cell cell() const {
    constexpr Cell kByPhase[] = {{"GRBG"}, {"RGGB"}, {"BGGR"}, {"GBRG"}};
    return kByPhase[static_cast<int>(DescribePixelType(sourceType)->phase)];
  }
  int bits() const { return static_cast<int>(GetBitDepth(sourceType)); }
  int max() const { return (1 << bits()) - 1; }
  int shift() const { return output % 4 < 2 ? bits() - 8 : 0; }
  bool blueFirst() const { return output >= 4; }
  bool hasFourthSample() const { return output % 2 == 1; }

  // The output whose pixels have the colours color(x, y), given at the source's depth.
  template <class Function>
  Picture Output(int width, int height, const Function& color) const {
    Picture picture(outputType(), width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb rgb = color(x, y);
        for (int c = 0; c < picture.channels(); ++c) {
          const int value = c == 3 ? 0 : rgb[blueFirst() ? 2 - c : c];
          picture.Set(x, y, c, std::min(value >> shift(), picture.max()));
        }
      }
    }
    return picture;
  }

  uint32_t sourceType;
  int32_t output;
};

// Every phase, depth and output, and every data class with three and with four samples.
inline constexpr Conversion kConversions[] = {
    {ZR_PIXEL_BAYER_RG8, 0},  {ZR_PIXEL_BAYER_GR8, 4},  {ZR_PIXEL_BAYER_GB8, 1},
    {ZR_PIXEL_BAYER_BG8, 5},  {ZR_PIXEL_BAYER_GB10, 0}, {ZR_PIXEL_BAYER_BG12, 4},
    {ZR_PIXEL_BAYER_GR16, 0}, {ZR_PIXEL_BAYER_RG12, 1}, {ZR_PIXEL_BAYER_GB16, 5},
    {ZR_PIXEL_BAYER_GR12, 2}, {ZR_PIXEL_BAYER_RG16, 6}, {ZR_PIXEL_BAYER_BG10, 3},
    {ZR_PIXEL_BAYER_GB12, 7},
};

// Patches of noise over the full range, of only black and white, and of faint noise, in which
// gradients tie. White is a full word, and so above the depth of most sources.
inline Picture PatchyMosaic(uint32_t pixelType, int bits, int width, int height) {
  const int max = (1 << bits) - 1;
  const Picture noise = Picture::Noise(pixelType, width, height, max);
  return Picture::Of(pixelType, width, height, [&](int x, int y, int) {
    const int value = noise(x, y);
    switch ((x / 7 + y / 5 + width) % 4) {
      case 0: return value % 2 * (bits == 8 ? UINT8_MAX : UINT16_MAX);
      case 1: return value / 16 + (x % 2) * max * 7 / 8;
      default: return value;
    }
  });
}

// Samples with a border of 2.
class Padded {
 public:
  static constexpr int kBorder = 2;

  // sample(x, y) is asked for the border too.
  template <class Function>
  Padded(int width, int height, const Function& sample) : step_(width + 2 * kBorder) {
    for (int y = -kBorder; y < height + kBorder; ++y) {
      for (int x = -kBorder; x < width + kBorder; ++x) samples_.push_back(sample(x, y));
    }
  }

  template <class Function>
  static Padded Mirroring(int width, int height, const Function& sample) {
    const auto mirror = [](int i, int size) { return i < size ? std::abs(i) : 2 * size - 2 - i; };
    return {width, height,
            [&](int x, int y) { return sample(mirror(x, width), mirror(y, height)); }};
  }

  int operator()(int x, int y) const { return samples_.at((y + kBorder) * step_ + x + kBorder); }

 private:
  int step_;
  std::vector<int> samples_;
};

// What nearest neighbour and the border fill give a pixel.
inline Rgb CellColors(const Picture& mosaic, Cell cell, int x, int y) {
  const int left = std::min(x & ~1, (mosaic.width() & ~1) - 2);
  const int top = std::min(y & ~1, (mosaic.height() & ~1) - 2);
  Rgb rgb{};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      const Color color = cell.At(column, row);
      if (color == kGreen && row != y % 2) continue;
      rgb[color] = std::min(mosaic(left + column, top + row), mosaic.max());
    }
  }
  return rgb;
}

inline bool InFilledBorder(const Picture& mosaic, int x, int y) {
  return std::min({x, y, mosaic.width() - 1 - x, mosaic.height() - 1 - y}) < 4;
}

// One demosaic request at the library's interface, where the keys say how both pictures are read.
inline zrq::ZRQ_STATUS Demosaic(const CfaLibrary& library, const Picture& source, Picture& output) {
  zrq::ZRQ_IMAGE from = source.Describe();
  zrq::ZRQ_IMAGE to = output.Describe();
  return library.Process(zrq::cfa::kProcessDemosaic, &from, &to);
}

}  // namespace zrisp::test
