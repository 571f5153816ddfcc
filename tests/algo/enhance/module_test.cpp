// The enhance module through the six functions: refusals, the table's file, the log and pipelines.

#include <string>

#include "tests/algo/enhance/regions.h"
#include "tests/support/files.h"

namespace zrisp::test {
namespace {

using namespace zrq;

// GoogleTest builds a new fixture for each test, so an output written by one test does not reach
// another.
class EnhanceModule : public testing::Test {
 protected:
  // All 256 entries are equal, so a sample that went through the table shows which file was
  // loaded, whatever its value was before.
  static std::string WriteTable(const std::string& name, uint8_t entry) {
    return WriteFile(name, std::vector<uint8_t>(256, entry));
  }

  const Picture source = Picture::Noise(ZR_PIXEL_MONO8, 32, 12);
  Picture output{ZR_PIXEL_MONO8, 32, 12};
};

TEST_F(EnhanceModule, RefusesBadRequestsAndWritesNothing) {
  using Param = ImageProcParam;
  // The cases keep the other checks satisfied where they can: RGBA8 at width 8 still needs 8 × 4 ×
  // 12 = 384 bytes, the length of the 32 × 12 source. For 4 GiB, 65536 × 65536 is 2^32, which
  // would become 0 in a 32-bit size and pass.
  const struct {
    const char* what;
    ZR_ISP_STATUS status;
    std::function<void(const Handle&, Param&)> spoil;
    // The module type that the case is meant for, or 0 to run it against all four.
    uint32_t onlyFor = 0;
  } kCases[] = {
      {"no source", ZR_ISP_E_PARAMETER, [](auto&, Param& p) { p.pSrcBuf = nullptr; }},
      {"short source", ZR_ISP_E_BUFFER_SIZE, [](auto&, Param& p) { --p.nSrcBufLen; }},
      {"4 GiB", ZR_ISP_E_BUFFER_SIZE, [](auto&, Param& p) { p.nWidth = p.nHeight = 65536; }},
      {"unknown pixels", ZR_ISP_E_NOT_SUPPORTED, [](auto&, Param& p) { p.enSrcPixelType = 1; }},
      {"RGBA8", kErrImageFormat,
       [](auto&, Param& p) { p.enSrcPixelType = ZR_PIXEL_RGBA8, p.nWidth = 8; }},
      {"too low", kErrImageSize, [](auto&, Param& p) { p.nHeight = 7; }},
      {"beyond the edge", kErrInvalidValue,
       [](auto& h, Param&) {
         // Rows 5 to 12 are asked for, but the last row is 11.
         SetRegion(h, {0, 5, 8, 8});
       }},
      {"negative", kErrInvalidValue,
       [](auto& h, Param&) {
         SetRegion(h, {-1, 0, 8, 8});
       }},
      {"wraps", kErrInvalidValue,
       [](auto& h, Param&) {
         // 1 + INT32_MAX overflows a 32-bit int, so an edge test that adds offset and width has to
         // stay correct beyond that range.
         SetRegion(h, {1, 0, INT32_MAX, 8});
       }},
      {"radius 30", kErrRange, [](auto& h, Param&) { h.Set("Radius", 30); }, ZR_ISP_TYPE_SHARPEN},
      {"radius 12", kErrInvalidValue, [](auto& h, Param&) { h.Set("Radius", 12); },
       ZR_ISP_TYPE_SHARPEN},
      {"Bayer radius 7", kErrInvalidValue,
       [](auto& h, Param& p) { h.Set("Radius", 7), p.enSrcPixelType = ZR_PIXEL_BAYER_RG8; },
       ZR_ISP_TYPE_SHARPEN},
      {"no instance", ZR_ISP_E_NOT_CREATED, [](auto& h, Param&) { h.Set("ThreadNum", 65); },
       ZR_ISP_TYPE_CONTRAST},
      {"large region", kErrInvalidValue, [](auto&, Param& p) { p.nWidth = p.nHeight = 13; },
       ZR_ISP_TYPE_CONTRAST},
      {"other depth", kErrNullPointer,
       [](auto&, Param& p) { p.enSrcPixelType = ZR_PIXEL_MONO12, p.nWidth = 8; }, ZR_ISP_TYPE_LUT},
      {"large image", kErrImageSize, [](auto&, Param& p) { p.nWidth = p.nHeight = 13; },
       ZR_ISP_TYPE_LCE},
      {"small region", kErrInvalidValue,
       [](auto& h, Param&) {
         // One column short of the 8 that LCE wants. SetRegion itself still succeeds, since the
         // region is judged when an image is processed.
         SetRegion(h, {0, 0, 7, 8});
       },
       ZR_ISP_TYPE_LCE},
      {"BGR8", kErrImageFormat,
       [](auto&, Param& p) { p.enSrcPixelType = ZR_PIXEL_BGR8, p.nWidth = 8; }, ZR_ISP_TYPE_LCE},
  };
  const Picture before = output;
  for (const uint32_t type :
       {ZR_ISP_TYPE_SHARPEN, ZR_ISP_TYPE_CONTRAST, ZR_ISP_TYPE_LUT, ZR_ISP_TYPE_LCE}) {
    for (const auto& [what, status, spoil, onlyFor] : kCases) {
      if (onlyFor && onlyFor != type) continue;
      const Handle handle(type, 32, 12);
      // Gives the LUT module a table, so that its cases are not refused merely for a missing file.
      // The other types go through the same step, and its result is not looked at.
      handle.SetText("LUT", WriteTable("Table.bin", 0));
      Param request = ImageRequest(source, output);
      spoil(handle, request);
      EXPECT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), status) << what << ", " << type;
      // A refused request reports no output length. The exception is a destination that is too
      // short, which the next test covers.
      EXPECT_EQ(request.nDstLen, 0u) << what;
      EXPECT_TRUE(Same(output, before)) << what;
    }
  }
  EXPECT_EQ(Handle(ZR_ISP_TYPE_LUT_GEN, 8, 8).Process(source, output), ZR_ISP_E_NOT_SUPPORTED);
  EXPECT_EQ(Handle(ZR_ISP_TYPE_SHARPEN, 7, 8).status(), kErrCreateParam);
}

TEST_F(EnhanceModule, SaysWhatAShortDestinationNeeds) {
  // Drops what was logged before, so the search below sees the messages of this one request.
  TakeLog();
  ImageProcParam request = ImageRequest(source, output);
  --request.nDstBufSize;
  EXPECT_EQ(Handle(ZR_ISP_TYPE_CONTRAST, 32, 12).Process(ZR_ISP_PRC_IMAGE, request),
            ZR_ISP_E_BUFFER_SIZE);
  // The needed length, 32 × 12 = 384, is reported even though the call fails, which lets a caller
  // allocate and try again.
  EXPECT_EQ(request.nDstLen, 384u);
  EXPECT_NE(
      TakeLog().find("[Enhance]ContrastProcess GetPixelSize failed, nDstBufSize is not match with "
                     "nNeedSize," +
                     std::string(65, ' ') +
                     "enSrcPixelType[1080001], nDstBufSize[383], nNeedSize[384], nRet[80000002]"),
      std::string::npos);
}

TEST_F(EnhanceModule, ReadsItsTableOnceAndWheneverItIsNamed) {
  const Handle handle(ZR_ISP_TYPE_LUT, 32, 12);
  // Reads row 1 because the first row of a region is passed through unmapped and would show the
  // source instead of the table. A failure gives -1, which no table entry can be.
  const auto entry = [&] { return handle.Process(source, output) ? -1 : output(0, 1); };
  // The failed load is not remembered: the same handle finds the file as soon as it exists.
  EXPECT_EQ(handle.Process(source, output), ZR_ISP_E_FILE_NOT_FOUND);
  WriteTable("Temp/Tunebay/LUT.bin", 1);
  EXPECT_EQ(entry(), 1);
  WriteTable("Temp/Tunebay/LUT.bin", 2);
  // Still 1, as the table is kept after its first use and a changed file goes unnoticed.
  EXPECT_EQ(entry(), 1);
  // Naming a file loads it at once, even under a name that led to the same file before. The next
  // line fails at the call itself and leaves both the loaded table and the stored name in place.
  EXPECT_EQ(handle.SetText("LUT", "LUT.bin"), ZR_ISP_OK);
  EXPECT_EQ(handle.SetText("LUT", "Missing.bin"), ZR_ISP_E_FILE_NOT_FOUND);
  EXPECT_EQ(entry(), 2);
  EXPECT_STREQ(handle.Get<ParamValueString>("LUT").CurValue, "LUT.bin");
}

TEST_F(EnhanceModule, GivesAsPipelineStagesWhatItsHandlesGive) {
  std::vector<uint8_t> table(256);
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(255 - v);
  const std::string file = WriteFile("Negative.bin", table);
  // Each handle works in place on the result of the one before, so this ends up as the output of
  // the four stages in a row. The loop must keep the same order as the stage list given to the
  // pipeline.
  Picture expected = source;
  for (const uint32_t type :
       {ZR_ISP_TYPE_LCE, ZR_ISP_TYPE_LUT, ZR_ISP_TYPE_CONTRAST, ZR_ISP_TYPE_SHARPEN}) {
    const Handle handle(type, 32, 12);
    handle.SetText("LUT", file);
    // One side of 0 means the whole image.
    SetRegion(handle, {4, 4, 0, 5});
    ASSERT_EQ(handle.Process(expected, expected), ZR_ISP_OK);
  }
  const Handle pipeline(
      WriteConfiguration({"LCE", "LUT", "Contrast", "Sharpen"}, {{"LUT", "LUT", file, "FileName"}}),
      32, 12);
  EXPECT_TRUE(pipeline.Turns(source, expected));
}

}  // namespace
}  // namespace zrisp::test
