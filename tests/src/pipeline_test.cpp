// Pipelines: finding their configuration, refusing a bad one, and chaining the stages.

#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/handle.h"

namespace zrisp::test {
namespace {

// Every test gets its own copy of the two-stage configuration and of the pictures that go with it.
class Pipelines : public testing::Test {
 protected:
  // A quarter turn and a vertical flip mirror a picture about its other diagonal.
  const std::string configuration = Configuration({"Rotate", "Flip"});
  const Picture source{ZR_PIXEL_MONO8, 3, 2, {1, 2, 3, 4, 5, 6}};
  // The rows 1 2 3 and 4 5 6 turn clockwise into 4 1, 5 2 and 6 3, and the flip then reverses the
  // order of the rows. With the stages swapped the picture would differ, so this also checks their
  // order.
  const Picture result{ZR_PIXEL_MONO8, 2, 3, {6, 3, 5, 2, 4, 1}};
};

TEST_F(Pipelines, AreFoundByPathOrByCamera) {
  const std::string path = WriteFile("tuning é/a.xml", configuration);
  // The two parts of an id are folder names. With no folder "None", the configuration of "Model"
  // applies; "Own" has one, and it goes before that of "Model".
  WriteFile("Temp/Tunebay/Model/ZrISPConfig.xml", configuration);
  WriteFile("Temp/Tunebay/Own/ZrISPConfig.xml", Configuration({"Flip"}));
  for (const std::string& id :
       {path, std::filesystem::relative(path).string(), std::string("c:\\WINDOWS/tuning é\\a.xml"),
        std::string("Model;None")}) {
    EXPECT_TRUE(Handle(id, 3, 2).Turns(source, result)) << id;
  }
  // Only the two rows change places here, which proves that the configuration with the single flip
  // was used.
  EXPECT_TRUE(
      Handle("Model;Own", 3, 2).Turns(source, Picture(ZR_PIXEL_MONO8, 3, 2, {4, 5, 6, 1, 2, 3})));
}

TEST_F(Pipelines, RefuseNamesThatLeadNowhereOrOutOfTheTuningFolder) {
  // A well-formed name without a file is not found, while a slash of either kind in a part, a part
  // of 64 characters or a folder instead of a file is a wrong parameter.
  const std::pair<std::string, ZR_ISP_STATUS> kCases[] = {
      {"missing.xml", ZR_ISP_E_FILE_NOT_FOUND}, {"E:\\a.xml", ZR_ISP_E_FILE_NOT_FOUND},
      {"None;None", ZR_ISP_E_FILE_NOT_FOUND},   {"a/b;c", ZR_ISP_E_PARAMETER},
      {"a;b\\c", ZR_ISP_E_PARAMETER},           {"a;" + std::string(64, 'x'), ZR_ISP_E_PARAMETER},
      {SystemRoot(), ZR_ISP_E_PARAMETER}};
  for (const auto& [id, status] : kCases) EXPECT_EQ(Handle(id, 3, 2).status(), status) << id;
}

TEST_F(Pipelines, RefuseBadConfigurations) {
  // A file that is empty or cut off in the middle is a wrong parameter, but well-formed XML
  // without stages is an empty pipeline. An unsuitable stage is refused even after a good one, and
  // an empty value in a feature counts as a fault of the description.
  const std::pair<std::string, ZR_ISP_STATUS> kCases[] = {
      {"", ZR_ISP_E_PARAMETER},
      {configuration.substr(0, configuration.size() / 2), ZR_ISP_E_PARAMETER},
      {"<Other/>", ZR_ISP_E_EMPTY_PIPELINE},
      {Configuration({}), ZR_ISP_E_EMPTY_PIPELINE},
      {Configuration({"Flip", "Blur"}), ZR_ISP_E_NOT_SUPPORTED},
      {Configuration({"LUTGen"}), ZR_ISP_E_NOT_SUPPORTED},
      {Configuration({std::string(64, 'x').c_str()}), ZR_ISP_E_PARAMETER},
      {Configuration({"Flip"}, {{"Flip", "FlipType", ""}}), ZR_ISP_E_RESOURCE}};
  for (const auto& [text, status] : kCases) {
    EXPECT_EQ(Handle(WriteFile("bad.xml", text), 3, 2).status(), status) << text.substr(0, 200);
  }
}

TEST_F(Pipelines, TakeOnlyImageRequests) {
  const Handle pipeline(WriteFile("a.xml", configuration), 3, 2);
  ParamValueEnum value{};
  // The flip is one of the stages, yet its parameter cannot be reached through the pipeline's
  // handle, neither to read nor to set.
  EXPECT_EQ(ZR_ISP_GetValue(pipeline.get(), "FlipType", &value, sizeof value),
            ZR_ISP_E_NOT_CREATED);
  EXPECT_EQ(pipeline.Set("FlipType", 1), ZR_ISP_E_NOT_CREATED);

  ImageProcParam request = ImageRequest(source, result);
  EXPECT_EQ(pipeline.Process(ZR_ISP_PRC_LUT_GEN, request), ZR_ISP_E_NOT_SUPPORTED);
  EXPECT_EQ(ZR_ISP_Process(pipeline.get(), ZR_ISP_PRC_IMAGE, &request, sizeof request - 1),
            ZR_ISP_E_PARAMETER);
  // The changes to the request add up from here. The picture needs 3 x 2 = 6 bytes, and the
  // refusal must report that number.
  request.nDstBufSize = 5;
  EXPECT_EQ(pipeline.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_E_BUFFER_SIZE);
  EXPECT_EQ(request.nDstLen, 6u);
  // 65536 x 65536 is 2 to the power of 32, which would wrap to 0 in 32 bits and seem to fit any
  // buffer.
  request.nWidth = request.nHeight = 65536;
  EXPECT_EQ(pipeline.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_E_BUFFER_SIZE);
}

TEST_F(Pipelines, StopAt32StagesAndFollowAGrowingImage) {
  // 32 quarter turns are eight full ones and give the source back. The 33rd stage is left out
  // without an error; if it ran, the result would be 2 x 3.
  const Handle pipeline(WriteConfiguration(std::vector<const char*>(33, "Rotate")), 3, 2);
  EXPECT_TRUE(pipeline.Turns(source, source));
  // The handle was made for 6 bytes, and this picture has 40 x 30 x 3 = 3600, so anything sized at
  // creation has to grow.
  const Picture larger = Picture::Noise(ZR_PIXEL_RGB8, 40, 30);
  EXPECT_TRUE(pipeline.Turns(larger, larger));
}

}  // namespace
}  // namespace zrisp::test
