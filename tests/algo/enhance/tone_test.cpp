// Contrast, and tone tables from their generation through a file to their application.

#include <cfloat>
#include <cmath>
#include <numeric>

#include "tests/algo/enhance/regions.h"
#include "tests/support/files.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::enhance;

// Leaves the first row as it is, as the library does for a region; the map sees the samples from
// the second row on.
Picture Mapped(const Picture& in, const std::function<int(int)>& map) {
  return Picture::Of(in.pixelType(), in.width(), in.height(),
                     [&](int x, int y, int c) { return y == 0 ? in(x, y, c) : map(in(x, y, c)); });
}

Picture Stretched(const Picture& in, int percent) {
  double sum = 0;
  // Used as a loop over all samples; the picture that it builds is thrown away.
  Picture::Of(in.pixelType(), in.width(), in.height(), [&](int x, int y, int c) {
    sum += in(x, y, c);
    return 0;
  });
  // One mean for all channels together, with the first row included although that row is not
  // stretched. It is rounded to single precision before use.
  const double mean = float(sum / (in.width() * in.height() * in.channels()));
  return Mapped(in, [&](int v) {
    // For a mean of 100 and 37 percent, 150 becomes 168.5 and ends as 168, and 50 becomes 31.5 and
    // ends as 31. The rounding to float comes before the truncation and can change the last level.
    const float stretched = float(v + (v - mean) * (percent * 0.01f));
    // A sample above the depth's maximum goes straight to the maximum. The formula could otherwise
    // pull it below, since the mean itself may be higher still.
    return v > in.max() ? in.max() : std::clamp(int(stretched), 0, in.max());
  });
}

TEST(Contrast, StretchesARegionAroundItsMean) {
  const Region roi{3, 2, 69, 9};
  for (const Picture& source :
       {Picture::Noise(ZR_PIXEL_MONO8, 75, 12), Picture::Noise(ZR_PIXEL_BGR8, 75, 12),
        Picture::Noise(ZR_PIXEL_BAYER_GR10, 75, 12, 1100), Picture::Noise(ZR_PIXEL_MONO16, 75, 12),
        // Even the mean is above the maximum.
        Picture::Noise(ZR_PIXEL_MONO12, 75, 12, 12000)}) {
    const Handle handle(ZR_ISP_TYPE_CONTRAST, 75, 12);
    handle.Set("Factor", 37);
    SetRegion(handle, roi);
    const Picture expected =
        WithRegion(source, roi, [](const Picture& in) { return Stretched(in, 37); });
    ForEachTierAndThreadCount(handle, [&](Tier) { ExpectTurns(handle, source, expected); });
  }
}

TEST(Contrast, LeavesALargeFlatImageAsItIs) {
  const Handle handle(ZR_ISP_TYPE_CONTRAST, 512, 512);
  // On a flat image the stretch vanishes if the mean is exact. The sum of 512 × 512 × 2300 is
  // about 603 million, far above the 2^24 up to which a float holds all integers, so a
  // single-precision total could drift.
  for (const Picture& flat :
       {Flat(ZR_PIXEL_MONO12, 512, 512, 2300), Flat(ZR_PIXEL_RGB8, 512, 512, 201)}) {
    EXPECT_TRUE(handle.Turns(flat, flat));
  }
}

TEST(Contrast, GivesEachOfThreePlanesItsOwnMean) {
  // The planes have means of 14, 84 and 154. A mean shared by all three, as packed pixels have,
  // would be 84 and push the outer planes apart.
  const Picture rgb =
      Picture::Of(ZR_PIXEL_RGB8, 9, 8, [](int x, int y, int c) { return 70 * c + x * y; });
  const PlanarPicture image(rgb);
  ASSERT_EQ(EnhanceLibrary(9, 8, kModuleContrast)
                .Process(kProcessContrast, EnhanceIn{image.Describe(), {0, 0, 9, 8}},
                         EnhanceOut{image.Describe()}),
            kOk);
  // Passes 100 because no factor was set: by default the distance from the mean doubles.
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(Same(image.planes[c], Stretched(Channel(rgb, c), 100)));
}

template <class T>
std::vector<T> Generate(uint32_t pixelType, float gamma, float contrast, float lum) {
  // One entry for each level of the depth, so 256 for RGB8 as well, whose three channels share the
  // table.
  std::vector<T> table(Picture(pixelType, 1, 1).max() + 1);
  const auto bytes = static_cast<uint32_t>(table.size() * sizeof(T));
  LutGenParam param{gamma, contrast, lum, pixelType, table.data(), bytes};
  EXPECT_EQ(Handle(ZR_ISP_TYPE_LUT_GEN, 8, 8).Process(ZR_ISP_PRC_LUT_GEN, param), ZR_ISP_OK);
  EXPECT_EQ(param.nLutLen, bytes);
  return table;
}

TEST(LutGen, GivesTheWorkedTables) {
  using Bytes = std::vector<uint8_t>;
  Bytes expected(256, 255);
  EXPECT_EQ(Generate<uint8_t>(ZR_PIXEL_RGB8, 1, 0, 1), expected);
  // The neutral curve is no identity: entry v is computed from v + 0.5 and rounded up to v + 1.
  // The last entry is left at 255 because it cannot go higher.
  std::iota(expected.begin(), expected.end() - 1, 1);
  EXPECT_EQ(Generate<uint8_t>(ZR_PIXEL_MONO8, 1, 0, 0), expected);
  const Bytes steep = Generate<uint8_t>(ZR_PIXEL_MONO8, 1, 1, 0);
  EXPECT_EQ(Bytes(&steep[125], &steep[131]), (Bytes{0, 42, 99, 157, 214, 255}));
  // Tables for 10 bits hold their values times four: 2.5 rounds to 3, stored as 12.
  EXPECT_EQ(Generate<uint16_t>(ZR_PIXEL_MONO10, 1, 0, 0)[2], 12);
  // 4095 × (1000.5 / 4095)² = 244.4, and 65535 × √(1000.5 / 65535) = 8097.4.
  EXPECT_EQ(Generate<uint16_t>(ZR_PIXEL_BAYER_RG12, 2, 0, 0)[1000], 244);
  EXPECT_EQ(Generate<uint16_t>(ZR_PIXEL_MONO16, 0.5f, 0, 0)[1000], 8097);
  // Any positive gamma is accepted, however small. Raising to almost the power 0 gives almost 1,
  // so even the darkest entry is white.
  EXPECT_EQ(Generate<uint8_t>(ZR_PIXEL_MONO8, FLT_EPSILON, 0, 0)[0], 255);
}

TEST(LutGen, RefusesBadRequestsAndWritesNoEntry) {
  std::vector<uint8_t> table(256, 7);
  const struct {
    LutGenParam param;
    ZR_ISP_STATUS status;
    // The table length to be reported, which is nonzero just for the short buffer: 1024 entries of
    // two bytes. That case also has a gamma of 0, so the buffer is checked before the curve.
    uint32_t length = 0;
  } kCases[] = {
      {{0, 0, 0, ZR_PIXEL_MONO8, table.data(), 256}, kErrInvalidValue},
      {{1, 1.01f, 0, ZR_PIXEL_MONO8, table.data(), 256}, kErrInvalidValue},
      {{1, 0, -1.01f, ZR_PIXEL_MONO8, table.data(), 256}, kErrInvalidValue},
      {{NAN, 0, 0, ZR_PIXEL_MONO8, table.data(), 256}, kErrInvalidValue},
      {{1, NAN, 0, ZR_PIXEL_MONO8, table.data(), 256}, kErrInvalidValue},
      {{1, 0, NAN, ZR_PIXEL_MONO8, table.data(), 256}, kErrInvalidValue},
      {{0, 0, 0, ZR_PIXEL_MONO10, table.data(), 256}, ZR_ISP_E_BUFFER_SIZE, 2048},
      {{1, 0, 0, ZR_PIXEL_RGBA8, table.data(), 256}, kErrImageFormat},
      {{1, 0, 0, ZR_PIXEL_MONO12_PACKED, table.data(), 256}, ZR_ISP_E_NOT_SUPPORTED},
      {{1, 0, 0, ZR_PIXEL_MONO8, nullptr, 256}, ZR_ISP_E_PARAMETER},
  };
  const Handle handle(ZR_ISP_TYPE_LUT_GEN, 8, 8);
  // Copies the case, because the call writes nLutLen into its parameter. The NaN cases matter
  // since a NaN makes every ordered comparison false and slips through a test that looks for
  // values outside the range.
  for (auto [param, status, length] : kCases) {
    EXPECT_EQ(handle.Process(ZR_ISP_PRC_LUT_GEN, param), status);
    EXPECT_EQ(param.nLutLen, length);
  }
  EXPECT_EQ(table, std::vector<uint8_t>(256, 7));
}

template <class T>
void ExpectApplies(const Picture& source, const std::vector<T>& table, int shift = 0) {
  const Region roi{1, 2, 73, 9};
  const Handle handle(ZR_ISP_TYPE_LUT, 75, 12);
  ASSERT_EQ(handle.SetText("LUT", WriteFile("Table.bin", table)), ZR_ISP_OK);
  SetRegion(handle, roi);
  const Picture expected = WithRegion(source, roi, [&](const Picture& in) {
    // Samples above the maximum use the last entry. The shift takes the factor of four out of
    // 10-bit entries, which the library must undo when it applies them.
    return Mapped(in, [&](int v) { return table[std::min(v, in.max())] >> shift; });
  });
  ForEachTierAndThreadCount(handle, [&](Tier) { ExpectTurns(handle, source, expected); });
}

TEST(Lut, MapsARegionThroughItsFile) {
  // A row of 256 noise samples serves as a table without any order, so a wrong index is unlikely
  // to give the right value.
  const Picture bytes = Picture::Noise(ZR_PIXEL_MONO8, 256, 1, -1, 5);
  for (const uint32_t type : {ZR_PIXEL_BAYER_BG8, ZR_PIXEL_RGB8}) {
    ExpectApplies(Picture::Noise(type, 75, 12), std::vector(bytes.data(), bytes.data() + 256));
  }
  // Some samples lie above the depth's maximum.
  const auto generated = [](uint32_t type) { return Generate<uint16_t>(type, 0.7f, -0.2f, 0.1f); };
  ExpectApplies(Picture::Noise(ZR_PIXEL_MONO10, 75, 12, 1500), generated(ZR_PIXEL_MONO10), 2);
  ExpectApplies(Picture::Noise(ZR_PIXEL_MONO12, 75, 12, 5000), generated(ZR_PIXEL_MONO12));
  ExpectApplies(Picture::Noise(ZR_PIXEL_MONO16, 75, 12), generated(ZR_PIXEL_MONO16));
}

TEST(Lut, Has14BitTablesAndWantsTheirFormat) {
  const EnhanceLibrary library(8, 8, kModuleLut);
  ZRQISP_ENHANCE_LUTGEN_IN neutral{1, 0, 0, kFormatMono14};
  ZRQISP_ENHANCE_LUTGEN_OUT out{};
  // Without a table the call fails but still reports the size to allocate, 16384 entries of two
  // bytes. The second call then fills the buffer.
  EXPECT_EQ(library.Process(kProcessLutGen, neutral, out), kErrNullPointer);
  ASSERT_EQ(out.bytes, 32768u);
  const GuardedBytes table(out.bytes);
  out.table = table.data();
  ASSERT_EQ(library.Process(kProcessLutGen, neutral, out), kOk);

  const Picture picture = Flat(ZR_PIXEL_MONO16, 8, 8, 16000);
  ZRQISP_ENHANCE_LUTAPPLY_IN in{picture.Describe(), {0, 0, 8, 8}, out.table, out.bytes, out.format};
  // The samples are described as 16-bit, which does not match the table's 14-bit format, so the
  // request is refused although both use two bytes per sample.
  EXPECT_EQ(library.Process(kProcessLutApply, in, EnhanceOut{in.source}), kErrImageFormat);
  in.source.format = kFormatMono14;
  EXPECT_EQ(library.Process(kProcessLutApply, in, EnhanceOut{in.source}), kOk);
  // The neutral table maps 16000 to 16001. The pixel is taken from the last row, as the first
  // would still hold 16000.
  EXPECT_EQ(picture(7, 7), 16001);
}

}  // namespace
}  // namespace zrisp::test
