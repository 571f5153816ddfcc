// Where the colours lie in a mosaic. Everything that depends on the pattern follows from one table.

#pragma once

#include <cstdint>

#include "algo/cfa/cfa.h"

namespace zrq::cfa {

// A place in the 2 × 2 cell. Cells begin on even rows and columns.
struct Site {
  int row, column;
};

// Green has the other two sites.
struct Sites {
  constexpr bool IsBayer() const { return red.row != blue.row; }
  constexpr bool IsRedRow(int y) const { return (y & 1) == red.row; }

  // For Bayer mosaics, where each row has green and one other colour.
  constexpr int ColorColumn(int y) const { return IsRedRow(y) ? red.column : blue.column; }
  constexpr int GreenColumn(int y) const { return 1 - ColorColumn(y); }

  Site red, blue;
};

constexpr Sites SitesOf(uint32_t pattern) {
  constexpr Sites kSites[] = {
      {{0, 1}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 0}, {1, 1}}, {{1, 1}, {0, 0}},
      {{0, 0}, {0, 1}}, {{0, 1}, {0, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {1, 0}},
  };
  return kSites[pattern];
}

constexpr uint32_t ExchangeRedAndBlue(uint32_t pattern) { return pattern ^ 1; }

// The same sites as offsets from a cell's first sample.
struct ZRQCFA_LAYOUT_DESC {
  int8_t redRow, redColumn;
  int8_t otherRow, otherColumn;  // The second site of red's column.
  int8_t aroundRedRow[3];        // Above, at and below; 0 in the second geometry.
  int8_t aroundBlueRow[3];
};

constexpr ZRQCFA_LAYOUT_DESC ZrqCfaLayoutDesc(uint32_t pattern) {
  const Sites sites = SitesOf(pattern);
  ZRQCFA_LAYOUT_DESC desc{};
  desc.redRow = static_cast<int8_t>(sites.red.row);
  desc.otherRow = static_cast<int8_t>(1 - sites.red.row);
  desc.redColumn = desc.otherColumn = static_cast<int8_t>(sites.red.column);
  for (int i = 0; sites.IsBayer() && i < 3; ++i) {
    desc.aroundRedRow[i] = static_cast<int8_t>(sites.red.row + i - 1);
    desc.aroundBlueRow[i] = static_cast<int8_t>(sites.blue.row + i - 1);
  }
  return desc;
}

// The same as slots of an output pixel: 0 is red, 1 green, 2 blue.
struct ZRQCFA_RGB_ORDER {
  uint8_t reserved;
  uint8_t oddColumns, green, evenColumns;
  uint8_t greenFirst;
};

// Anything but a Bayer pattern counts as the first one.
constexpr ZRQCFA_RGB_ORDER ZrqCfaRgbOrderFromPattern(uint32_t pattern) {
  const Sites sites = SitesOf(pattern <= kPatternBggr ? pattern : kPatternGrbg);
  return {.oddColumns = static_cast<uint8_t>(2 * sites.blue.column),
          .green = 1,
          .evenColumns = static_cast<uint8_t>(2 * sites.red.column),
          .greenFirst = sites.GreenColumn(0) == 0};
}

}  // namespace zrq::cfa
