// Parsing and converting profiles, and their gain levels.

#include <cmath>
#include <cstring>

#include "tests/algo/denoise/profiles.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::denoise;

class ProfileTools : public testing::Test {
 protected:
  // The result starts as kRubbish, so a word that the conversion leaves alone can be told from one
  // it writes. A refused call must report a length of 0.
  ZR_ISP_STATUS Convert(uint32_t device, const Words& source, uint32_t from, uint32_t to) {
    const auto size = static_cast<uint32_t>(4 * source.size());
    result.assign(source.size(), kRubbish);
    NoiseProfileTransParam param{device, source.data(), size, from, to, result.data(), size};
    const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_NOISE_PROFILE_TRANS, param);
    EXPECT_EQ(param.nDstNoiseProfileLen, status == ZR_ISP_OK ? size : 0);
    return status;
  }

  ZR_ISP_STATUS FromCurve(uint32_t device, const Words& curve, uint32_t pixelType, uint32_t to) {
    result = Profile(pixelType == ZR_PIXEL_RGB8).words;
    Curve2ProfileParam param{device, curve.data(),  uint32_t(4 * curve.size()), pixelType, 8,
                             to,     result.data(), uint32_t(4 * result.size())};
    return handle.Process(ZR_ISP_PRC_CURVE_TO_PROFILE, param);
  }

  const Handle handle{ZR_ISP_TYPE_NOISE_PROFILE_TRANS, 8, 8};
  Words result;
};

TEST_F(ProfileTools, ParseAWholeProfileAtAnyAddress) {
  Profile profile = Profile::Of(kFormatRgb8, {2, 1}, {0, 0});
  profile.words[Profile::kWidth] = 640;
  const GuardedBytes bytes(profile.size() + 1);
  std::memcpy(bytes.data(), profile.data(), profile.size());
  NoiseProfileParseParam param{bytes.data(), profile.size() - 1};
  EXPECT_EQ(handle.Process(ZR_ISP_PRC_NOISE_PROFILE_PARSE, param), kErrTooShort);
  ++param.nNoiseProfileLen;
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_NOISE_PROFILE_PARSE, param), ZR_ISP_OK);
  EXPECT_EQ((std::vector{param.nWidth, param.enPixelType, param.nChannels, param.nLevels}),
            (std::vector<uint32_t>{640, ZR_PIXEL_RGB8, 3, 2}));
  EXPECT_EQ(param.pTableB, reinterpret_cast<uintptr_t>(bytes.data()) + 0x14700);
}

TEST_F(ProfileTools, ShiftTheNoiseToAnotherDepthAndCopyTheRest) {
  Profile deep;
  deep.words[Profile::kFormat] = kFormatBayer12 + 1;
  // The last word of the mono layout. Going from 12 to 8 bits shifts by 4 and rounds down: -17 >>
  // 4 is -2, where a division would give -1.
  deep.TableB(0, 19)[255] = -17;
  Profile expected = deep;
  expected.words[Profile::kFormat] = kFormatBayer8 + 1;
  std::fill_n(&expected.Value(0, 0), 20, kRubbish >> 4);
  std::fill_n(expected.TableA(0, 0), 2 * 20 * 256, kRubbish >> 4);
  expected.TableB(0, 19)[255] = -2;
  ASSERT_EQ(Convert(0, deep.words, 12, 8), ZR_ISP_OK);
  EXPECT_TRUE(result == expected.words);

  Words compact(2304 / 4, 3);  // Also its format, which is Mono16.
  ASSERT_EQ(Convert(ZR_ISP_DEVICE_USB, compact, 16, 16), ZR_ISP_OK);
  EXPECT_EQ(result, compact);
  EXPECT_EQ(Convert(ZR_ISP_DEVICE_USB, compact, 10, 8), kErrBitDepth);
  EXPECT_EQ(Convert(0, Profile::Of(kFormatRgb8, {1}, {1}).words, 8, 10), kErrBitDepth);
  // The loop shortens deep and compact themselves. Compact is a 16-bit profile, so 12 bits would
  // be wrong for it too, yet kErrTooShort is expected: the length is judged first.
  for (const auto& [device, cut] : {std::pair{0u, &deep.words}, {ZR_ISP_DEVICE_USB, &compact}}) {
    cut->pop_back();
    EXPECT_EQ(Convert(device, *cut, 12, 8), kErrTooShort);
    EXPECT_EQ(result[Profile::kFormat], kRubbish);
  }
}

TEST_F(ProfileTools, BuildEveryByteOfAProfileFromACurve) {
  const std::vector<float> gains = {0, 5, 10, 15, 20, 25, 30};
  ASSERT_EQ(FromCurve(0, Words(256, 5), ZR_PIXEL_MONO8, 12), ZR_ISP_OK);
  // Each 5 of the 8-bit curve becomes 5 << 4 = 80 at 12 bits. Profile::Of leaves zeros elsewhere,
  // which the library must write over the rubbish.
  EXPECT_TRUE(result == Profile::Of(kFormatMono12, gains, Words(7, 80)).words);

  Words curves(768, 5);
  curves.back() = 9;
  Profile rgb = Profile::Of(kFormatRgb8, gains, Words(7, 5));
  for (int level = 0; level < 7; ++level) rgb.TableB(2, level)[255] = 9;
  ASSERT_EQ(FromCurve(0, curves, ZR_PIXEL_RGB8, 8), ZR_ISP_OK);
  EXPECT_TRUE(result == rgb.words);
  EXPECT_EQ(FromCurve(0, Words(767), ZR_PIXEL_RGB8, 8), ZR_ISP_E_BUFFER_SIZE);

  Words compact = {0x111, 0, kFormatMono10, 1, 0, 0, 2};
  compact.resize(42240 / 4);
  compact[0x84 / 4] = Bits(25);
  // Two tables of 256 entries, the second at 0x500, which pTableHigh must point to. From 8 to 10
  // bits, 5 becomes 5 << 2 = 20.
  std::fill_n(&compact[0x100 / 4], 512, 20);
  ASSERT_EQ(FromCurve(ZR_ISP_DEVICE_USB, Words(256, 5), ZR_PIXEL_MONO8, 10), ZR_ISP_OK);
  EXPECT_TRUE(result == compact);

  ZrqUsbProfileInfo info{};
  const DenoiseLibrary library(8, 8, kModuleConversions);
  const ZRQISP_DENOISE_PROFILE_IN header{compact.data(), 120};
  ASSERT_EQ(library.Process(kProcessParseUsb, ZRQISP_DENOISE_PROFILE_IN(header), info), kOk);
  EXPECT_EQ(info.header.pTableHigh, reinterpret_cast<uintptr_t>(&compact[0x500 / 4]));
}

class GainLevels : public testing::Test {
 protected:
  // The level, or the code of a refusal.
  uint32_t LevelOf(Profile& profile, float gain) const {
    ZRQISP_DENOISE_SETGAIN_OUT out{};
    const ZRQ_STATUS status =
        library.Process(kProcessSetGainParams,
                        ZRQISP_DENOISE_PROFILE_IN{profile.data(), profile.size(), gain}, out);
    return status != kOk ? status : out.nLevel;
  }

  ZRQ_STATUS ReadCurve(Profile& profile, float gain) {
    // The profile's address travels as the context. A read past the end returns 0 bytes, which has
    // to come back as kErrShortRead.
    const auto read = [](uint64_t context, uint32_t offset, void* buffer, uint32_t bytes) {
      Profile& from = *reinterpret_cast<Profile*>(context);
      if (offset + bytes > from.size()) return 0u;
      std::memcpy(buffer, &from.words[offset / 4], bytes);
      return bytes;
    };
    curve.assign(256, 0);
    ZRQISP_DENOISE_PROFILE2CURVE_OUT out{curve.data()};
    const ZRQ_STATUS status = library.Process(
        kProcessProfileToCurve,
        ZRQISP_DENOISE_PROFILE2CURVE_IN{read, 0, reinterpret_cast<uintptr_t>(&profile), gain}, out);
    curve.resize(out.nPointCount);
    return status;
  }

  const DenoiseLibrary library{8, 8, kModuleGainParams | kModuleProfileToCurve};
  Words curve;
};

TEST_F(GainLevels, AreFoundOrInterpolated) {
  Profile profile = Profile::Of(kFormatRgb8, {2, 4, 8}, {10, 13, 99});
  profile.TableB(1, 0)[7] = INT32_MIN;
  profile.TableB(1, 1)[7] = INT32_MAX;
  profile.Value(0, 0) = profile.Value(0, 1) = INT32_MAX;
  profile.Length(2, 1) = 100;
  EXPECT_EQ(LevelOf(profile, 1), 0u);
  EXPECT_EQ(LevelOf(profile, 9), 2u);
  EXPECT_EQ(LevelOf(profile, 4), 1u);
  EXPECT_EQ((Words{profile.Record(0)[0], profile.Record(1)[0], profile.Record(2)[0]}),
            (Words{0, 128, 0}));

  // Half way the weight is just below one half, and the record is the lower level's.
  EXPECT_EQ(LevelOf(profile, 3), 1u);
  EXPECT_EQ(profile.words[Profile::kLevels], 4);
  // The new level sits between its neighbours, and those above it move up. The middle of 10 and 13
  // is 11.5, and a weight just below one half makes it 11.
  EXPECT_EQ((Words{profile.TableB(0, 1)[0], profile.TableB(0, 2)[0], profile.TableB(0, 3)[0]}),
            (Words{11, 13, 99}));
  // The exact middle of the two extremes is -0.5. The tiny shortfall of the weight, multiplied by
  // a span of about 2^32, brings it to -127.
  EXPECT_EQ(profile.TableB(1, 1)[7], -127);
  EXPECT_EQ(profile.Value(0, 1), INT32_MAX);
  // Channel 2 has 256 entries in the level below and 100 in the one above. Such tables are not
  // blended: the new level gets the lower one's length and its 10, not 11.
  EXPECT_EQ((Words{profile.Length(2, 1), profile.TableB(2, 1)[0], profile.Record(1)[0]}),
            (Words{256, 10, 0}));
  EXPECT_EQ(LevelOf(profile, 3.75), 2u);
  EXPECT_EQ(profile.Record(2)[0], 128);

  // The five levels so far have 4 at index 3, so 4.125 goes to 4 and the last gain, 5.875, to 18,
  // which makes 20 levels. Then even gain 1, which gave level 0 before, is refused, while the
  // exact match of 8 is still found.
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(LevelOf(profile, 4 + i / 8.f), 3u + i);
  EXPECT_EQ(LevelOf(profile, 1), kErrProfileFull);
  EXPECT_EQ(LevelOf(profile, 8), 19u);
}

TEST_F(GainLevels, GiveACurveThroughTheCallersReader) {
  Profile profile = Profile::Of(kFormatMono8, {0, 10}, {16, 32});
  profile.Length(0, 0) = 3;
  profile.TableB(0, 0)[3] = 999;
  // Half way between 16 and 32 is 24 at all 256 points, though level 0 has three entries: past its
  // end the last one counts, and the 999 behind it must not show.
  ASSERT_EQ(ReadCurve(profile, 5), kOk);
  EXPECT_EQ(curve, Words(256, 24));
  ASSERT_EQ(ReadCurve(profile, 0), kOk);
  EXPECT_EQ(curve, Words(3, 16));

  EXPECT_EQ(ReadCurve(profile, NAN), kErrGain);
  profile.words.resize(0x5600 / 4);
  EXPECT_EQ(ReadCurve(profile, 11), kErrShortRead);
  // The faults pile up, and each new one must be found before the earlier ones. Gain 0 takes level
  // 0, yet the length of level 1 is refused. Then gain 11 ahead of 10 breaks the order, and 1000
  // exceeds the 20 levels that fit.
  profile.Length(0, 1) = 257;
  EXPECT_EQ(ReadCurve(profile, 0), kErrTableLength);
  profile.Gain(0) = Bits(11);
  EXPECT_EQ(ReadCurve(profile, 0), kErrLevels);
  profile.words[Profile::kLevels] = 1000;
  EXPECT_EQ(ReadCurve(profile, 0), kErrLevels);
}

}  // namespace
}  // namespace zrisp::test
