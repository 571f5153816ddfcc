// Lens shading: the calibration against its definition, the correction, and what both refuse.

#include "algo/lsc/lsc.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "src/Tools/PixelFormat.h"
#include "tests/support/files.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::lsc;

// The request borrows the pixels of both pictures, so they must outlive it.
LscCalibParam Request(const Picture& flat, const Picture& gains, uint32_t across, uint32_t down) {
  return {static_cast<uint32_t>(flat.width()),
          static_cast<uint32_t>(flat.height()),
          flat.pixelType(),
          flat.data(),
          flat.size(),
          gains.AsPlane<uint16_t>().data,
          gains.size(),
          0,
          across,
          down};
}

// Leaves out the last `cut` bytes, for a map too short for its picture. `cut` must not exceed the
// size, or the unsigned subtraction wraps.
std::string WriteMap(const Picture& gains, size_t cut = 0) {
  return WriteFile("gains.bin", {reinterpret_cast<char*>(gains.data()), gains.size() - cut});
}

// Worked out by hand for each case.
struct Side {
  // For 640 pixels, 11 blocks of 58 start at offset 2 and end at 640; one extrapolated cell at
  // either end makes 13 cells. Blocks and offsets are even, so that a block holds whole Bayer
  // quads.
  int pixels, sections, cells, block, offset;
};

// Method 0 aims at the level of the centre, 1 at the brightest cell, 2 at the centre scaled to a
// target gray.
struct Case {
  uint32_t type;
  Side x, y;
  int method, padCoef;
  int centreColumns = 1, centreRows = 1;
};

using Grid = std::vector<std::vector<int64_t>>;

// Averages one Bayer phase over each block, then surrounds the blocks with a ring of extrapolated
// cells. Phase 3 is the odd column of the odd row.
Grid Levels(const Picture& flat, const Case& c, int phase) {
  const int columns = c.x.cells, rows = c.y.cells;
  Grid g(rows, std::vector<int64_t>(columns));
  for (int y = phase / 2; y < (rows - 2) * c.y.block; y += 2) {
    for (int x = phase % 2; x < (columns - 2) * c.x.block; x += 2) {
      g[1 + y / c.y.block][1 + x / c.x.block] += flat(c.x.offset + x, c.y.offset + y);
    }
  }
  const int quads = c.x.block * c.y.block / 4;
  for (auto& row : g) {
    // Rounded to the nearest, and at least 1 because the gains divide by these levels.
    for (int64_t& cell : row) cell = std::max<int64_t>((cell + quads / 2) / quads, 1);
  }
  // The order matters where an axis has three cells: the second point of a corner, two steps in
  // along the diagonal, can then be a cell of the opposite edge, which must be filled by now.
  for (const int kind : {1, 2}) {  // Edges, then corners.
    for (int i = 0; i < rows * columns; ++i) {
      const int r = i / columns, k = i % columns;
      // The steps point inwards: 1 at the first row or column, -1 at the last, 0 between.
      const int dy = (r == 0) - (r == rows - 1), dx = (k == 0) - (k == columns - 1);
      if (std::abs(dx) + std::abs(dy) != kind) continue;
      // With a single block along the axis, an edge has no second measured cell behind its
      // neighbour, so p = 1 copies the neighbour.
      const int p = kind == 1 && (dy ? rows : columns) == 3 ? 1 : c.padCoef;
      // Extends the line through two inner cells: with p = 2, levels of 100 and 120 give 2 * 100 -
      // 120 = 80.
      g[r][k] = std::clamp<int64_t>(p * g[r + dy][k + dx] - (p - 1) * g[r + 2 * dy][k + 2 * dx], 1,
                                    65535);
    }
  }
  return g;
}

std::array<int64_t, 4> Targets(const std::array<Grid, 4>& grids, const Case& c, int target) {
  const bool brightest = c.method == 1 && c.centreColumns * c.centreRows == 1;
  std::array<int64_t, 4> t{};
  for (int k = 0; k < 4; ++k) {
    // An odd remainder leans to the top left: 5 centre rows among 18 start at row 6. With 2 among
    // 3, `top` is 0, and the average takes in the extrapolated row.
    const int top = (c.y.cells - c.centreRows) / 2, left = (c.x.cells - c.centreColumns) / 2;
    for (int i = 0; i < c.centreRows * c.centreColumns; ++i) {
      t[k] += grids[k][top + i / c.centreColumns][left + i % c.centreColumns];
    }
    t[k] /= c.centreRows * c.centreColumns;
    // Leaves out the ring, whose extrapolated cells can be brighter than the measured ones.
    for (int r = 1; brightest && r < c.y.cells - 1; ++r) {
      t[k] = std::max(t[k], *std::max_element(grids[k][r].begin() + 1, grids[k][r].end() - 1));
    }
  }
  const int64_t m = std::ranges::max(t);
  const FormatInfo format = *DescribePixelType(c.type);
  // The greens are phases 1 and 2 in RG and BG order, otherwise 0 and 3, so the partner is 3 -
  // green. Both must aim at the same level.
  const int green = format.phase == BayerPhase::kRg || format.phase == BayerPhase::kBg;
  if (brightest) t[green] = t[3 - green] = std::max(t[green], t[3 - green]);
  for (int64_t& level : t) {
    if (format.kind == FormatInfo::Kind::kMono) level = m;
    // The ratio to the highest level is rounded to 1/1024 first: 500 of 1000 gives 512, which a
    // target of 200 turns into 100.
    if (c.method == 2) level = ((level * 1024 + m / 2) / m * target + 512) >> 10;
  }
  return t;
}

// Interpolates between the gains of the four nearest cells of the pixel's own phase, not between
// their levels, which would give other values.
Picture ExpectedGains(const Picture& flat, const Case& c, int target) {
  std::array<Grid, 4> grids;
  for (int k = 0; k < 4; ++k) grids[k] = Levels(flat, c, k);
  const std::array<int64_t, 4> targets = Targets(grids, c, target);
  return Picture::Of(ZR_PIXEL_MONO16, flat.width(), flat.height(), [&](int x, int y, int) {
    const int k = y % 2 * 2 + x % 2;
    // Half a block moves the origin to the centre of the first ring cell. In the 640 pixel case, x
    // = 0 gives 29 - 2 = 27: cells 0 and 1, with weights of 30 and 28 out of 58.
    const int a = c.y.block / 2 - c.y.offset + y / 2 * 2, fy = a % c.y.block + 1;
    const int e = c.x.block / 2 - c.x.offset + x / 2 * 2, fx = e % c.x.block + 1;
    const auto gain = [&](int dy, int dx) {
      const int64_t level = grids[k].at(a / c.y.block + dy).at(e / c.x.block + dx);
      // A gain of one is 512 for 8 bits and 8192 above: a target of 200 over a level of 100 gives
      // 1024 in 8 bits.
      return std::min<int64_t>(targets[k] * (flat.bits() == 8 ? 512 : 8192) / level, 65535);
    };
    // Here each product is truncated by itself, while the step across truncates the sum. With a
    // block of 4, fy = 1 and two gains of 5, 5 / 4 + 15 / 4 gives 4, not 5.
    const auto column = [&](int dx) {
      return gain(1, dx) * fy / c.y.block + gain(0, dx) * (c.y.block - fy) / c.y.block;
    };
    return (column(1) * fx + column(0) * (c.x.block - fx)) / c.x.block;
  });
}

// Noisy, brightest off the centre, and with a level of its own in each phase.
Picture Vignetted(uint32_t type, int width, int height) {
  const Picture noise = Picture::Noise(type, width, height);
  return Picture::Of(type, width, height, [&](int x, int y, int) {
    // Stays below 1.4, so the factor 0.85 - 0.6 * fall stays positive. At its peak the sum with
    // the noise reaches 0.975 of the maximum, so nothing is clipped.
    const double fall = std::abs(x - 0.3 * width) / width + std::abs(y - 0.7 * height) / height;
    return static_cast<int>(noise.max() * (0.85 - 0.6 * fall) / (1 + 0.1 * (y % 2 * 2 + x % 2))) +
           noise(x, y) / 8;
  });
}

TEST(LensShading, CalibratesChangingGeometriesOnOneHandle) {
  const Case kCases[] = {
      {ZR_PIXEL_MONO8, {640, 11, 13, 58, 2}, {480, 8, 10, 60, 0}, 2, 2},
      {ZR_PIXEL_BAYER_RG12, {131, 4, 6, 32, 2}, {99, 3, 5, 32, 2}, 1, 5},
      {ZR_PIXEL_BAYER_GB16, {131, 4, 6, 32, 2}, {99, 3, 5, 32, 2}, 1, 3},
      {ZR_PIXEL_BAYER_BG8, {131, 4, 6, 32, 2}, {99, 3, 5, 32, 2}, 2, 1},
      {ZR_PIXEL_MONO10, {131, 4, 6, 32, 2}, {99, 3, 5, 32, 2}, 1, 2},
      // Too few sections are raised to 11 × 1 and to 2 × 6.
      {ZR_PIXEL_BAYER_GR10, {222, 0, 13, 20, 2}, {40, 1, 3, 40, 0}, 0, 4},
      {ZR_PIXEL_MONO16, {50, 2, 4, 24, 2}, {120, 0x10003, 8, 20, 0}, 0, 2},
      // Small blocks: the centre is averaged, and stands in for the brightest.
      {ZR_PIXEL_MONO12, {64, 8, 10, 8, 0}, {67, 16, 18, 4, 2}, 1, 2, 3, 5},
      // More sections than quads.
      {ZR_PIXEL_MONO8, {16, 1, 10, 2, 0}, {16, 1, 3, 16, 0}, 0, 2, 9, 2},
  };
  const Handle handle(ZR_ISP_TYPE_LSC_CALIB, 0, 0);
  for (const Case& c : kCases) {
    handle.Set("Method", c.method);
    handle.Set("PadCoef", c.padCoef);
    // Follows a case that set 200, so a target that leaked into the other methods would change
    // their gains.
    handle.Set("TargetGray", c.method == 2 ? 200 : -1);
    const Picture flat = Vignetted(c.type, c.x.pixels, c.y.pixels);
    const Picture gains(ZR_PIXEL_MONO16, c.x.pixels, c.y.pixels);
    LscCalibParam request = Request(flat, gains, c.x.sections, c.y.sections);
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_LSC_CALIB, request), ZR_ISP_OK);
    EXPECT_EQ(request.nCalibBufLen, gains.size());
    EXPECT_TRUE(Same(gains, ExpectedGains(flat, c, 200))) << "case " << &c - kCases;
  }
}

TEST(LensShading, RefusesBadCalibrationsAndGoesOn) {
  const Handle handle(ZR_ISP_TYPE_LSC_CALIB, 0, 0);
  const auto calibrate = [&](uint32_t type, int width, int height, uint32_t across = 4,
                             int cut = 0) {
    // `cut` shortens the stated size alone; the memory behind it stays whole.
    const Picture flat = Picture::Noise(type, width, height);
    const Picture gains(ZR_PIXEL_MONO16, width, height);
    LscCalibParam request = Request(flat, gains, across, 4);
    request.nCalibBufSize -= cut;
    return handle.Process(ZR_ISP_PRC_LSC_CALIB, request);
  };
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO8, 16, 16, 4, 1), ZR_ISP_E_BUFFER_SIZE);
  EXPECT_EQ(calibrate(ZR_PIXEL_RGB8, 16, 16), kErrImageFormat);
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO8, 15, 16), kErrImageSize);
  // In 16 bits, 65600 would wrap to 64, a plausible width.
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO8, 65600, 16), kErrImageSize);
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO8, 65534, 16, 40000), kErrImageSize);

  // The instance of the refused large image must not serve the small one.
  handle.Set("TargetGray", 300);
  // A target of 300 fits 12 bits but not 8, so the same setting passes, fails and passes again as
  // the format changes.
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO12, 16, 16), ZR_ISP_OK);
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO8, 200, 200), kErrRange);
  EXPECT_EQ(calibrate(ZR_PIXEL_MONO12, 16, 16), ZR_ISP_OK);
}

TEST(LensShading, MultipliesRoundsAndLimits) {
  // Gains run from 65535 down to 255 along the diagonals, so in 8 bits they span nearly 128 down
  // to about a half, and both the limit and the rounding come into play.
  const Picture gains =
      Picture::Of(ZR_PIXEL_MONO16, 21, 17, [](int x, int y, int) { return 65535 >> (x + y) % 9; });
  const Handle handle(ZR_ISP_TYPE_LSC, 0, 0);
  handle.SetText("LSCCalib", WriteMap(gains));
  ForEachTier([&](Tier) {
    for (const uint32_t type : {ZR_PIXEL_MONO8, ZR_PIXEL_BAYER_GB10, ZR_PIXEL_MONO16}) {
      Picture source = Picture::Noise(type, 21, 17);
      const int64_t one = source.bits() == 8 ? 512 : 8192;
      const Picture expected = Picture::Of(type, 21, 17, [&](int x, int y, int) {
        // Half a unit is added before dividing: a gain of 255 on 200 in 8 bits gives 51256 / 512 =
        // 100, where truncation gives 99. The product of two 16-bit values needs 64 bits.
        return std::min<int64_t>((int64_t{gains(x, y)} * source(x, y) + one / 2) / one,
                                 source.max());
      });
      EXPECT_TRUE(handle.Turns(source, expected));
      // In place, so this overwrites the source and has to come last.
      ASSERT_EQ(handle.Process(source, source), ZR_ISP_OK);
      EXPECT_TRUE(Same(source, expected));
    }
  });
}

TEST(LensShading, ReadsItsMapOnce) {
  const Picture gains(ZR_PIXEL_MONO16, 16, 16);
  Picture image(ZR_PIXEL_MONO8, 16, 16);
  const Handle handle(ZR_ISP_TYPE_LSC, 0, 0);
  // A missing path does not count as a read: the handle still takes the path set next.
  EXPECT_EQ(handle.Process(image, image), ZR_ISP_E_FILE_NOT_FOUND);
  handle.SetText("LSCCalib", WriteMap(gains, 1));
  EXPECT_EQ(handle.Process(image, image), 0x10000028u);
  handle.SetText("LSCCalib", WriteMap(gains));
  // The file is whole by now, but the handle keeps the outcome of its first read.
  EXPECT_EQ(handle.Process(image, image), 0x10000028u);
}

TEST(LensShadingLibrary, TakesOtherGainsAndCorrectsWithThemAtOnce) {
  QEL_LSC_PARAM param{640, 480, 11, 8, kModeCalibration, kFormatMono14};
  QEL_LSC_MEM_INFO info;
  ASSERT_EQ(QEL_LSC_GetMemSize(&param, &info), kOk);
  EXPECT_EQ(info.size, 1404u);
  // 176 words make 1408 bytes, enough for the 1404 asked for, and aligned to 8.
  std::vector<uint64_t> memory(info.size / 8 + 1);
  info.buffer = memory.data();
  void* handle = nullptr;
  const auto set = [&](ZRQ_KEY_PARAM item) {
    return QEL_LSC_SetConfig(handle, kConfigKey, &item, sizeof item);
  };
  ASSERT_EQ(QEL_LSC_Create(&param, &info, &handle), kOk);
  // One above the largest 14-bit value.
  EXPECT_EQ(set({kKeyTargetGray, 16384}), kErrRange);
  EXPECT_EQ(set({22, 0}), kErrKey);
  for (const ZRQ_KEY_PARAM item : {ZRQ_KEY_PARAM{kKeyTargetGray, 15000},
                                   {kKeyMethod, 2},
                                   {kKeyIntegerBits, 8},
                                   {kKeyUnused, 16},
                                   {kKeyNothing, -1}}) {
    EXPECT_EQ(set(item), kOk);
  }
  std::vector<uint16_t> image(640 * 480, 1000), gains(image.size());
  // Image and output share their memory: one call derives the gains from the image and then
  // corrects it in place.
  const QEL_LSC_IN in{gains.data(), image.data()};
  const QEL_LSC_OUT out{image.data()};
  ASSERT_EQ(QEL_LSC_Process(handle, &in, &out), kOk);
  // With 8 integer bits, 8 of the 16 are left for the fraction, so the gain of 15000 / 1000 is 15
  // << 8.
  EXPECT_EQ(gains.back(), 15 << 8);
  EXPECT_EQ(image.back(), 15000);

  param.mode = kModeCorrection;
  // Reuses the memory of the first handle, which must not be used after this. `set` captured
  // `handle` by reference and so reaches the new one.
  ASSERT_EQ(QEL_LSC_Create(&param, &info, &handle), kOk);
  EXPECT_EQ(set({kKeyMode, kModeCalibration}), kErrRange);
  const QEL_LSC_OUT none{};
  EXPECT_EQ(QEL_LSC_Process(handle, &in, &none), kErrFailed);
}

}  // namespace
}  // namespace zrisp::test
