// A made-up BayerRG8 camera. Its lens darkens the corners, its light is greenish, its colour
// filters overlap, and its sensor is noisy.

#pragma once

#include <ZrISPControl.h>

#include <cstdint>
#include <vector>

struct Image {
  uint32_t width, height, pixelType;
  std::vector<uint8_t> bytes;
};

// A colour chart above a strip of fine detail. The last row of patches is grey.
struct Chart {
  static constexpr int kPatches = 24;
  static constexpr int kGreys = 6;

  static std::vector<ColorRegion> Patches();  // The middle of each.
  static std::vector<uint8_t> Colors();       // Their true colours, in sRGB.

  // Strips four pixels wide along the four edges of every patch, `offset` pixels outside it, or
  // inside it if negative. Up to eight pixels out, they lie on the board between the patches.
  static std::vector<ColorRegion> EdgeStrips(int offset);
};

Image PhotographChart();
Image PhotographFlatField();
