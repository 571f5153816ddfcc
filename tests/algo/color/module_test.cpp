// The colour module through the six functions: refusals, files, the log and pipelines.

#include <functional>

#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

// Sends the colour module good and bad requests through its handle. Each row of the refusal table
// names a status, the types that should return it and a Spoil, which upsets the settings or the
// request just before Process; With, As and Region make these functions. Each row and type has a
// fresh handle, so no setting carries over, while one output picture serves them all and must stay
// as it was. The remaining tests cover the loading of files, the log and chained modules.
constexpr uint32_t kCcm = ZR_ISP_TYPE_CCM, kClut = ZR_ISP_TYPE_CLUT, kAxes = ZR_ISP_TYPE_SIX_AXIS,
                   kFringe = ZR_ISP_TYPE_PURPLE_FRINGING, kWb = ZR_ISP_TYPE_WHITE_BALANCE,
                   kGamma = ZR_ISP_TYPE_GAMMA, kAll = ZR_ISP_TYPE_COLOR_PIPELINE;

using Param = ImageProcParam;
using Spoil = std::function<void(const Handle&, Param&)>;

// The values are captured by copy because the function runs long after With has returned. Setting
// them has to succeed, so that the refusal comes from Process.
Spoil With(std::vector<std::pair<const char*, int>> values) {
  return [=](const Handle& handle, Param&) {
    for (const auto& [name, value] : values) EXPECT_EQ(handle.Set(name, value), ZR_ISP_OK) << name;
  };
}

// The buffer lengths stay those of the 8 x 6 picture, 144 bytes. The default 4 x 4 fits in them
// even with three 16-bit channels, at 96 bytes, so the format is what gets refused.
Spoil As(uint32_t pixelType, int width = 4, int height = 4) {
  return [=](const Handle&, Param& p) {
    p.enSrcPixelType = pixelType, p.nWidth = width, p.nHeight = height;
  };
}

Spoil Region(int x, int y, int width, int height) {
  return [=](const Handle& h, Param&) {
    h.Set("ROIRect", ParamValueIntArray{4, {x, y, width, height}});
  };
}

TEST(ColorModule, RefusesBadRequestsAndWritesNothing) {
  // The table holds 3 * 17 * 17 * 17 = 14739 values, while a CLUTSize of 18 would need 17496.
  WriteFile("Temp/Tunebay/CLUT.bin", std::vector<int32_t>(3 * 17 * 17 * 17));
  // One byte short of 256 entries of two bytes.
  WriteFile("Temp/Tunebay/GammaCurve.bin", std::string(511, '\0'));
  // One fault can have several statuses, depending on the type: a width of 0 is kErrImageSize for
  // most, but kErrRange for kClut and kAxes. Among the kernels, 4 is even and 7 exceeds the height
  // of 6. A region 3 wide is too narrow for the default kernel of 5, and one at INT32_MAX would
  // overflow if its width were simply added.
  const struct {
    std::vector<uint32_t> types;
    ZR_ISP_STATUS status;
    Spoil spoil;
  } kCases[] = {
      {{kCcm}, ZR_ISP_E_PARAMETER, [](auto&, Param& p) { p.pDstBuf = nullptr; }},
      {{kCcm}, ZR_ISP_E_BUFFER_SIZE, [](auto&, Param& p) { --p.nSrcBufLen; }},
      {{kCcm}, ZR_ISP_E_BUFFER_SIZE, As(ZR_PIXEL_RGB8, 65536, 65536)},
      {{kGamma, kAll}, ZR_ISP_E_PARAMETER, As(0x1234)},
      {{kCcm, kClut, kAxes, kFringe, kWb}, ZR_ISP_E_NOT_SUPPORTED, As(0x1234)},
      {{kGamma, kAll}, ZR_ISP_E_NOT_SUPPORTED, As(ZR_PIXEL_RGB10)},
      {{kCcm, kAxes, kFringe, kWb, kGamma, kAll}, kErrImageFormat, As(ZR_PIXEL_RGBA8)},
      {{kAxes, kFringe, kWb, kAll}, kErrImageFormat, As(ZR_PIXEL_RGB16)},
      {{kClut}, kErrRange, As(ZR_PIXEL_MONO8)},
      {{kFringe, kWb, kGamma, kAll}, kErrImageSize, As(ZR_PIXEL_RGB8, 9, 4)},
      {{kCcm, kFringe, kWb, kGamma, kAll}, kErrImageSize, As(ZR_PIXEL_RGB8, 0, 4)},
      {{kClut, kAxes}, kErrRange, As(ZR_PIXEL_RGB8, 0, 4)},
      {{kClut, kAxes}, ZR_ISP_E_NOT_SUPPORTED, With({{"Method", 2}})},
      {{kCcm, kClut, kAxes, kAll}, kErrRange, With({{"CCMType", 2}, {"CCMScale", 1000}})},
      {{kAll}, kErrRange, With({{"WB_CCMType", 2}, {"WB_CCMScale", 1000}})},
      {{kCcm}, kErrRange, With({{"CCMType", 3}})},
      {{kCcm, kAll}, ZR_ISP_E_PARAMETER, With({{"CCMType", 1}})},
      {{kAxes}, ZR_ISP_E_PARAMETER, With({{"CCMType", 3}, {"Method", 0}})},
      {{kWb, kAll}, ZR_ISP_E_PARAMETER, With({{"WB_CCMType", 1}})},
      {{kCcm, kClut, kAxes, kGamma, kAll}, ZR_ISP_E_PARAMETER, With({{"GammaType", 2}})},
      {{kCcm}, kErrRange, With({{"GammaType", 4}})},
      {{kGamma}, kErrInvalidValue, With({{"GammaType", 5}})},
      {{kGamma}, kErrInvalidValue, With({{"GammaType", 1}, {"GammaDirection", 2}})},
      {{kGamma}, kErrInvalidValue, With({{"GammaType", 1}, {"GammaValue", 0}})},
      {{kClut}, ZR_ISP_E_PARAMETER, With({{"CLUTSize", 18}})},
      {{kClut}, kErrRange, With({{"CLUTSize", 34}})},
      {{kClut}, kErrRange, With({{"CLUTSize", 1}})},
      {{kClut}, kErrRange, With({{"CLUTScale", 0}})},
      {{kFringe}, ZR_ISP_E_PARAMETER, With({{"MethodType", 1}})},
      {{kFringe}, kErrRange, With({{"KernelSize", 103}})},
      {{kFringe}, kErrKernelSize, With({{"KernelSize", 4}})},
      {{kFringe}, kErrKernelSize, With({{"KernelSize", 7}})},
      {{kFringe}, kErrRoiSize, Region(0, 0, 3, 6)},
      {{kFringe}, kErrRoiPosition, Region(INT32_MAX, 0, 5, 5)},
      {{kFringe}, kErrRoiPosition, Region(0, -1, 5, 5)},
  };
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, 8, 6);
  const Picture before(ZR_PIXEL_RGB8, 8, 6);
  const Picture output = before;
  for (const auto& row : kCases) {
    for (const uint32_t type : row.types) {
      SCOPED_TRACE(testing::Message() << "row " << &row - kCases << ", type " << std::hex << type);
      const Handle handle(type, 8, 6);
      // Built anew for each type, since the Spoil changes it and Process writes its nDstLen.
      Param request = ImageRequest(source, output);
      row.spoil(handle, request);
      EXPECT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), row.status);
      EXPECT_EQ(request.nDstLen, 0u);
      EXPECT_TRUE(Same(output, before));
    }
  }

  Param request = ImageRequest(source, output);
  // Unlike the refusals above, a destination one byte short does set nDstLen, to the size that is
  // needed.
  --request.nDstBufSize;
  EXPECT_EQ(Handle(kWb, 8, 6).Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_E_BUFFER_SIZE);
  EXPECT_EQ(request.nDstLen, source.size());
  // A height of 3 already fails when the handle is created, so the error is read from status()
  // without a request.
  EXPECT_EQ(Handle(kWb, 8, 3).status(), kErrCreateParam);
}

TEST(ColorModule, KeepsItsCurveUntilAnotherHasLoaded) {
  // Drops what was logged before, so that the search at the end sees this test's lines only.
  TakeLog();
  {
    const Handle handle(kGamma, 4, 4);
    SetNegative(handle);
    // Empties the very file the curve came from. The tone curve must still work below, which shows
    // that it is not read again for each picture.
    const std::string path = WriteFile("Negative.bin", "");
    EXPECT_EQ(handle.SetText("GammaCurve", "Missing.bin"), ZR_ISP_E_FILE_NOT_FOUND);
    // A failed load leaves both the reported path and the loaded curve in place.
    EXPECT_EQ(handle.Get<ParamValueString>("GammaCurve").CurValue, path);
    EXPECT_TRUE(handle.Turns(Flat({0, 5, 255}), Flat({255, 250, 0})));
  }
  // The length in the message is that of a full curve, 256 entries of two bytes, although the file
  // does not exist.
  EXPECT_NE(TakeLog().find("[ColorCorrect]Load Gamma file[Missing.bin], Len[512]"),
            std::string::npos);
}

TEST(ColorModule, FollowsDemosaicingInAPipeline) {
  // Each colour of the mosaic has one level throughout, red 1, green 2 and blue 128, so
  // interpolation between equal neighbours yields {1, 2, 128} everywhere, up to the borders.
  const Picture mosaic = Picture::Of(ZR_PIXEL_BAYER_RG8, 8, 6, [](int x, int y, int) {
    return std::array{1, 2, 128}[x % 2 + y % 2];
  });
  const Handle pipeline(
      WriteConfiguration({"CFA", "ColorCorrectPipeLine"},
                         {{"CFA", "Method", "0"}, {"ColorCorrectPipeLine", "GammaType", "3"}}),
      8, 6);
  // The sRGB encoding of 1, 2 and 128. Encoding has to come after demosaicing, which is what
  // supplies the three channels.
  const auto encoded = [](int, int, int c) { return std::array{13, 22, 188}[c]; };
  EXPECT_TRUE(pipeline.Turns(mosaic, Picture::Of(ZR_PIXEL_RGB8, 8, 6, encoded)));

  const Handle clut(WriteConfiguration({"CLUT"}, {{"CLUT", "CLUT", "Missing.bin", "FileName"}}), 4,
                    4);
  Picture picture = Flat({});
  // The missing file named in the configuration is reported by Process.
  EXPECT_EQ(clut.Process(picture, picture), ZR_ISP_E_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace zrisp::test
