// What a SpatialDenoise handle checks before it filters, and how it keeps its files.

#include <cmath>
#include <functional>

#include "tests/algo/denoise/profiles.h"
#include "tests/support/files.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::denoise;

class SpatialRequest : public testing::Test {
 protected:
  // A method that the image's family does not have is the last thing to be checked.
  static constexpr ZR_ISP_STATUS kAccepted = kErrMethod;

  void SetUp() override { handle.Set("DenoiseMethod", kMethodSwwalsh); }

  // The output starts as noise and must come back unchanged, since each request made here ends in
  // an error.
  ZR_ISP_STATUS Run(uint32_t pixelType = ZR_PIXEL_MONO8, int width = 8) const {
    const Picture before = Picture::Noise(pixelType, width, 8);
    Picture output = before;
    const ZR_ISP_STATUS status = handle.Process(Picture(pixelType, width, 8), output);
    EXPECT_TRUE(Same(output, before));
    return status;
  }

  const Handle handle{ZR_ISP_TYPE_SPATIAL_DENOISE, 8, 8};
  const Profile good = Profile::Of(kFormatMono8, {1, 2}, {16, 32});
};

TEST_F(SpatialRequest, JudgesTheProfile) {
  // Twenty-one levels in 39 words give kErrLevels and not kErrTooShort, so the count is judged
  // before the size that it implies. Equal gains on neighbouring levels and a word too many are
  // accepted.
  const struct {
    ZR_ISP_STATUS status;
    std::function<void(Profile&)> spoil;
  } kCases[] = {
      {kErrTooShort, [](Profile& p) { p.words.clear(); }},
      {kErrTooShort, [](Profile& p) { p.words.assign(152 / 4, 0); }},
      {kErrProfileFormat, [](Profile& p) { p.words[Profile::kFormat] = 77; }},
      {kErrProfileKind, [](Profile& p) { p.words[Profile::kKind] = 4; }},
      {kErrChannels, [](Profile& p) { p.words[Profile::kChannels] = 3; }},
      {kErrLevels, [](Profile& p) { p.words[Profile::kLevels] = 21, p.words.resize(39); }},
      {kErrTooShort, [](Profile& p) { p.words.pop_back(); }},
      {kErrLevels, [](Profile& p) { p.Gain(1) = Bits(0.5); }},
      {kErrLevels, [](Profile& p) { p.Gain(1) = Bits(INFINITY); }},
      {kErrGain, [](Profile& p) { p.words[Profile::kLevels] = 1; }},
      {kErrTableLength, [](Profile& p) { p.Length(0, 1) = 0; }},
      {kAccepted, [](Profile& p) { p.Gain(1) = p.Gain(0), p.words.push_back(1); }},
  };
  for (const auto& row : kCases) {
    Profile profile = good;
    row.spoil(profile);
    ASSERT_EQ(handle.SetText("NoiseProfile", WriteFile("Profile.bin", profile.words)), ZR_ISP_OK);
    EXPECT_EQ(Run(), row.status) << &row - kCases;
  }
  // The gain stays spoiled from here on, so the errors show an order: the picture's size and
  // format are judged before the gain, and so is the range of BayerNoiseCorrect, although the
  // picture is mono.
  handle.Set("Gain", NAN);
  EXPECT_EQ(Run(), kErrGain);
  EXPECT_EQ(Run(ZR_PIXEL_MONO8, 9), kErrImageSize);
  EXPECT_EQ(Run(ZR_PIXEL_BGR8), kErrImageFormat);
  handle.Set("BayerNoiseCorrect", 20000);
  EXPECT_EQ(Run(), kErrRange);
}

TEST_F(SpatialRequest, LoadsAFileWhenItIsFirstNeededAndKeepsItPastAMissingOne) {
  EXPECT_EQ(Run(), ZR_ISP_E_FILE_NOT_FOUND);
  WriteFile("Temp/Tunebay/NoiseProfile.bin", good.words);
  EXPECT_EQ(Run(), kAccepted);
  // The refused name changes nothing: the old path is still reported, and requests go on as
  // before.
  EXPECT_EQ(handle.SetText("NoiseProfile", "Missing.bin"), ZR_ISP_E_FILE_NOT_FOUND);
  EXPECT_STREQ(handle.Get<ParamValueString>("NoiseProfile").CurValue,
               "C:/Windows/Temp/Tunebay/NoiseProfile.bin");
  EXPECT_EQ(Run(), kAccepted);

  handle.Set("SpatialDenoiseType", 2);
  // 256 points are enough for a mono picture but not for RGB8, which needs a curve for each of its
  // three channels.
  WriteFile("Temp/Tunebay/NoiseCurve.bin", Words(256));
  EXPECT_EQ(Run(ZR_PIXEL_RGB8), ZR_ISP_E_BUFFER_SIZE);
  EXPECT_EQ(Run(), kAccepted);
  handle.Set("DenoiseMethod", kMethodSwdct);
  // This is kErrFailed and not kErrMethod: mono has SWDCT, so the request gets past that check.
  // Bayer does not have it.
  EXPECT_EQ(Run(), kErrFailed);
  EXPECT_EQ(Run(ZR_PIXEL_BAYER_RG8), kErrMethod);
}

}  // namespace
}  // namespace zrisp::test
