// Noise estimation and the profile tools with their buffers at any byte address. Frames cut out of
// packets start anywhere, and so may the lists and profiles beside them: each request must give
// exactly what it gives on aligned buffers, and never read or write a field where it lies.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <vector>

#include "algo/denoise/formats.h"
#include "tests/support/handle.h"
#include "tests/support/heap.h"
#include "tests/whole/bytes.h"

namespace zrisp::test {
namespace {

using zrq::denoise::ProfileHeader;
using zrq::denoise::UsbProfileHeader;

constexpr int kWidth = 72, kHeight = 48;
constexpr uint32_t kProfileRoom = 165632;  // An RGB profile's, the largest.
constexpr uint32_t kCompactRoom = 2304;
constexpr int kCurveEntries = 256;

// Bytes after an aligned address. The first is the reference; 2 is aligned for 16-bit samples but
// not for 32-bit fields.
constexpr int kOffsets[] = {0, 1, 2, 3, 5};
constexpr int kPlacings = std::size(kOffsets);

// Buffer `buffer` of a request's `placing`: each buffer meets every offset once, beside others that
// differ, and placing 0 puts none of them at the reference.
int OffsetOf(int placing, int buffer) { return kOffsets[(placing + buffer) % kPlacings]; }

// A caller's buffer that starts `offset` bytes after an aligned address.
class Placed {
 public:
  // Of so many zeros.
  Placed(size_t size, int offset)
      : memory_(size + kOffsets[kPlacings - 1]), at_(memory_.data() + offset) {
    std::memset(at_, 0, size);
  }
  Placed(std::span<const uint8_t> content, int offset) : Placed(content.size(), offset) {
    std::memcpy(at_, content.data(), content.size());
  }

  uint8_t* at() const { return at_; }
  template <class T>
  const T* As() const {
    return reinterpret_cast<const T*>(at_);
  }

 private:
  Bytes memory_;
  uint8_t* at_;
};

// All that a request reports and writes, in order. Addresses within a buffer are kept as offsets
// from its start, which are the same wherever it lies.
struct Outcome {
  ZR_ISP_STATUS status = ZR_ISP_OK;
  std::vector<uint8_t> bytes;

  template <class T>
  void Add(const T& value) {
    Add({reinterpret_cast<const uint8_t*>(&value), sizeof value});
  }
  void Add(std::span<const uint8_t> written) {
    bytes.insert(bytes.end(), written.begin(), written.end());
  }
  void AddAddress(uint64_t address, const void* buffer) {
    Add(address - reinterpret_cast<uintptr_t>(buffer));
  }

  // A profile, whose header holds the addresses of its sections.
  template <class Header, class Addresses>
  void AddProfile(const uint8_t* profile, size_t size, const Addresses& addresses) {
    Header header;
    std::memcpy(&header, profile, sizeof header);
    for (uint64_t Header::*address : addresses)
      header.*address -= reinterpret_cast<uintptr_t>(profile);
    Add(header);
    Add({profile + sizeof header, size - sizeof header});
  }
};

constexpr uint64_t ProfileHeader::*kProfileAddresses[] = {
    &ProfileHeader::pGains,     &ProfileHeader::pValues, &ProfileHeader::pGainParams,
    &ProfileHeader::pTableLens, &ProfileHeader::pTableA, &ProfileHeader::pTableB};
constexpr uint64_t UsbProfileHeader::*kCompactAddresses[] = {
    &UsbProfileHeader::pGains, &UsbProfileHeader::pTableLow, &UsbProfileHeader::pTableHigh};

testing::AssertionResult SameOutcome(const Outcome& outcome, const Outcome& expected) {
  if (outcome.status != expected.status) {
    return testing::AssertionFailure()
           << std::hex << "status " << outcome.status << ", not " << expected.status;
  }
  if (outcome.bytes.size() != expected.bytes.size()) {
    return testing::AssertionFailure()
           << outcome.bytes.size() << " bytes, not " << expected.bytes.size();
  }
  const auto differs = std::ranges::mismatch(outcome.bytes, expected.bytes);
  if (differs.in1 == outcome.bytes.end()) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "first differs at byte " << differs.in1 - outcome.bytes.begin();
}

// A request whose buffer b starts offsets(b) bytes after an aligned address.
using Request = std::function<Outcome(const std::function<int(int)>& offsets)>;

void ExpectTheAlignedOutcome(const char* name, int buffers, const Request& request) {
  SCOPED_TRACE(name);
  const Outcome expected = request([](int) { return 0; });
  ASSERT_EQ(expected.status, ZR_ISP_OK);
  for (int placing = 0; placing < kPlacings; ++placing) {
    const Outcome outcome = request([&](int buffer) { return OffsetOf(placing, buffer); });
    testing::Message offsets;
    for (int b = 0; b < buffers; ++b) offsets << " " << OffsetOf(placing, b);
    EXPECT_TRUE(SameOutcome(outcome, expected)) << "at offsets" << offsets;
  }
}

// A smooth scene whose noise grows with the gain, in the pixel type's range.
Picture Scene(uint32_t pixelType, int gain) {
  const int top = Picture(pixelType, 1, 1).max() - 16;
  return Picture::Of(pixelType, kWidth, kHeight, [&](int x, int y, int c) {
    const int noise = (x * 7 + y * 13 + c * 5) % (3 + gain);
    return top * (x + y + c) / (kWidth + kHeight + 2) + noise;
  });
}

std::vector<uint8_t> Content(const Picture& picture) {
  return {picture.data(), picture.data() + picture.size()};
}

// Rectangles that overlap, and together leave a border out.
constexpr ZRQISP_DENOISE_ROI kRois[] = {{0, 0, 40, 30}, {20, 10, 48, 36}};

template <class T>
std::span<const uint8_t> BytesOf(const T& value) {
  return {reinterpret_cast<const uint8_t*>(&value), sizeof value};
}

// A run of two images, whose source, rectangles, profile and compact profile are buffers 0 to 3.
Outcome EstimateNoise(const Handle& handle, uint32_t pixelType,
                      const std::function<int(int)>& offsets) {
  Outcome outcome;
  NoiseEstInitParam run{.enPixelType = pixelType, .nGainCount = 2};
  outcome.status = handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE_INIT, run);
  if (outcome.status != ZR_ISP_OK) return outcome;
  const Placed rois(BytesOf(kRois), offsets(1));
  const Placed profile(kProfileRoom, offsets(2)), compact(kCompactRoom, offsets(3));
  for (const int gain : {0, 8}) {
    const Picture scene = Scene(pixelType, gain);
    const Placed source(Content(scene), offsets(0));
    NoiseEstParam param{.nWidth = kWidth,
                        .nHeight = kHeight,
                        .enPixelType = pixelType,
                        .pSrcBuf = source.at(),
                        .nSrcBufLen = scene.size(),
                        .fGain = static_cast<float>(gain),
                        .pRoi = rois.As<ZRQISP_DENOISE_ROI>(),
                        .nRoiCount = static_cast<int32_t>(std::size(kRois)),
                        .pNoiseProfile = profile.at(),
                        .nNoiseProfileSize = kProfileRoom,
                        .pUSBNoiseProfile = compact.at(),
                        .nUSBNoiseProfileSize = kCompactRoom};
    outcome.status = handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE, param);
    if (outcome.status != ZR_ISP_OK) return outcome;
    outcome.Add(param.out_flag);
    outcome.Add(param.nNoiseProfileLen);
    outcome.Add(param.nUSBNoiseProfileLen);
    outcome.Add(param.nUSBNoiseProfileSize);
    if (std::memcmp(source.at(), scene.data(), scene.size()) != 0) outcome.Add("source changed");
  }
  outcome.AddProfile<ProfileHeader>(profile.at(), kProfileRoom, kProfileAddresses);
  outcome.AddProfile<UsbProfileHeader>(compact.at(), kCompactRoom, kCompactAddresses);
  return outcome;
}

// One curve, or three for RGB8, each of 256 entries.
std::vector<uint8_t> Curves(uint32_t pixelType) {
  const int count = pixelType == ZR_PIXEL_RGB8 ? 3 : 1;
  std::vector<uint8_t> curves(count * kCurveEntries * sizeof(int32_t));
  for (int i = 0; i < count * kCurveEntries; ++i) {
    const int32_t entry = 40 + i % kCurveEntries / 4 + i / kCurveEntries * 9;
    std::memcpy(curves.data() + i * sizeof entry, &entry, sizeof entry);
  }
  return curves;
}

// The curves and the profile are buffers 0 and 1.
Outcome MakeProfile(const Handle& tools, uint32_t deviceType, uint32_t pixelType, uint32_t bits,
                    const std::function<int(int)>& offsets) {
  const std::vector<uint8_t> content = Curves(pixelType);
  const Placed curves(content, offsets(0));
  const Placed profile(kProfileRoom, offsets(1));
  Curve2ProfileParam param{deviceType,   curves.at(), static_cast<uint32_t>(content.size()),
                           pixelType,    bits,        bits,
                           profile.at(), kProfileRoom};
  Outcome outcome{tools.Process(ZR_ISP_PRC_CURVE_TO_PROFILE, param)};
  outcome.Add(param.nDstNoiseProfileLen);
  outcome.Add({profile.at(), kProfileRoom});
  return outcome;
}

// A profile made from the curves at aligned addresses.
std::vector<uint8_t> ProfileOf(const Handle& tools, uint32_t deviceType, uint32_t pixelType,
                               uint32_t bits) {
  const Outcome made = MakeProfile(tools, deviceType, pixelType, bits, [](int) { return 0; });
  EXPECT_EQ(made.status, ZR_ISP_OK);
  const size_t length = deviceType == ZR_ISP_DEVICE_USB ? kCompactRoom : kProfileRoom;
  return {made.bytes.end() - kProfileRoom, made.bytes.end() - kProfileRoom + length};
}

// The source and the destination are buffers 0 and 1.
Outcome ConvertProfile(const Handle& tools, uint32_t deviceType,
                       const std::vector<uint8_t>& content, uint32_t fromBits, uint32_t toBits,
                       const std::function<int(int)>& offsets) {
  const auto length = static_cast<uint32_t>(content.size());
  const Placed source(content, offsets(0));
  const Placed converted(length, offsets(1));
  NoiseProfileTransParam param{deviceType, source.at(),    length, fromBits,
                               toBits,     converted.at(), length};
  Outcome outcome{tools.Process(ZR_ISP_PRC_NOISE_PROFILE_TRANS, param)};
  outcome.Add(param.nDstNoiseProfileLen);
  outcome.Add({converted.at(), length});
  if (std::memcmp(source.at(), content.data(), length) != 0) outcome.Add("source changed");
  return outcome;
}

// The profile is buffer 0. The addresses it reports lie in it.
Outcome ParseProfile(const Handle& handle, const std::vector<uint8_t>& content,
                     const std::function<int(int)>& offsets) {
  const Placed profile(content, offsets(0));
  NoiseProfileParseParam param{profile.at(), static_cast<uint32_t>(content.size())};
  Outcome outcome{handle.Process(ZR_ISP_PRC_NOISE_PROFILE_PARSE, param)};
  outcome.Add({reinterpret_cast<const uint8_t*>(&param.nTag),
               reinterpret_cast<const uint8_t*>(&param.pGains)});
  for (const uint64_t address : {param.pGains, param.pValues, param.pGainParams, param.pTableLens,
                                 param.pTableA, param.pTableB}) {
    outcome.AddAddress(address, profile.at());
  }
  outcome.Add(param.nReserved1);
  return outcome;
}

TEST(OddAddressNoise, EstimationGivesTheAlignedProfilesAtAnyAddress) {
  const Handle handle(ZR_ISP_TYPE_NOISE_ESTIMATE, kWidth, kHeight);
  ASSERT_EQ(handle.status(), ZR_ISP_OK);
  for (const uint32_t pixelType :
       {ZR_PIXEL_MONO8, ZR_PIXEL_MONO10, ZR_PIXEL_MONO12, ZR_PIXEL_MONO16, ZR_PIXEL_BAYER_RG8,
        ZR_PIXEL_BAYER_GR10, ZR_PIXEL_BAYER_BG12, ZR_PIXEL_BAYER_GB16, ZR_PIXEL_RGB8}) {
    SCOPED_TRACE(testing::Message() << "pixel type " << std::hex << pixelType);
    ExpectTheAlignedOutcome("estimation", 4, [&](const auto& offsets) {
      return EstimateNoise(handle, pixelType, offsets);
    });
  }
}

TEST(OddAddressNoise, ProfileToolsGiveTheAlignedResultsAtAnyAddress) {
  const Handle tools(ZR_ISP_TYPE_NOISE_PROFILE_TRANS, kWidth, kHeight);
  ASSERT_EQ(tools.status(), ZR_ISP_OK);
  const struct {
    uint32_t pixelType, bits, toBits;
  } kFormats[] = {{ZR_PIXEL_MONO12, 12, 10}, {ZR_PIXEL_BAYER_RG10, 10, 16}, {ZR_PIXEL_RGB8, 8, 8}};
  for (const auto& [pixelType, bits, toBits] : kFormats) {
    for (const uint32_t device : {0u, ZR_ISP_DEVICE_USB}) {
      if (device == ZR_ISP_DEVICE_USB && pixelType == ZR_PIXEL_RGB8) continue;
      SCOPED_TRACE(testing::Message()
                   << "pixel type " << std::hex << pixelType << ", device " << device);
      ExpectTheAlignedOutcome("curve to profile", 2, [&](const auto& offsets) {
        return MakeProfile(tools, device, pixelType, bits, offsets);
      });
      const std::vector<uint8_t> profile = ProfileOf(tools, device, pixelType, bits);
      ExpectTheAlignedOutcome("conversion", 2, [&](const auto& offsets) {
        return ConvertProfile(tools, device, profile, bits, toBits, offsets);
      });
      if (device == ZR_ISP_DEVICE_USB) continue;
      ExpectTheAlignedOutcome(
          "parse", 1, [&](const auto& offsets) { return ParseProfile(tools, profile, offsets); });
    }
  }
}

// Samples that need a copy get none: the request writes nothing, and the next run is as before.
TEST(OddAddressNoise, WithoutMemoryForACopyEstimationFailsAndChangesNothing) {
  if (!heap::CanFail()) GTEST_SKIP() << "The heap cannot be made to fail.";
  const Handle handle(ZR_ISP_TYPE_NOISE_ESTIMATE, kWidth, kHeight);
  const auto offsets = [](int buffer) { return buffer == 0 ? 1 : 0; };
  const Outcome expected = EstimateNoise(handle, ZR_PIXEL_MONO12, offsets);
  ASSERT_EQ(expected.status, ZR_ISP_OK);

  NoiseEstInitParam run{.enPixelType = ZR_PIXEL_MONO12, .nGainCount = 2};
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE_INIT, run), ZR_ISP_OK);
  const Picture scene = Scene(ZR_PIXEL_MONO12, 0);
  const Placed source(Content(scene), 1);
  const Placed profile(kProfileRoom, 0), compact(kCompactRoom, 0);
  NoiseEstParam param{.nWidth = kWidth,
                      .nHeight = kHeight,
                      .enPixelType = ZR_PIXEL_MONO12,
                      .pSrcBuf = source.at(),
                      .nSrcBufLen = scene.size(),
                      .pNoiseProfile = profile.at(),
                      .nNoiseProfileSize = kProfileRoom,
                      .pUSBNoiseProfile = compact.at(),
                      .nUSBNoiseProfileSize = kCompactRoom};
  const size_t before = heap::LiveBytes();
  ZR_ISP_STATUS status = ZR_ISP_OK;
  {
    const heap::Failure failure(0);
    status = handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE, param);
  }
  EXPECT_EQ(status, ZR_ISP_E_RESOURCE);
  EXPECT_EQ(heap::LiveBytes(), before);
  EXPECT_EQ(param.out_flag, 0u);
  EXPECT_EQ(param.nNoiseProfileLen, 0u);
  EXPECT_EQ(param.nUSBNoiseProfileSize, kCompactRoom);
  EXPECT_EQ(param.nUSBNoiseProfileLen, 0u);
  const std::vector<uint8_t> zeros(kProfileRoom);
  EXPECT_EQ(std::memcmp(profile.at(), zeros.data(), kProfileRoom), 0);
  EXPECT_EQ(std::memcmp(compact.at(), zeros.data(), kCompactRoom), 0);
  EXPECT_TRUE(SameOutcome(EstimateNoise(handle, ZR_PIXEL_MONO12, offsets), expected));
}

}  // namespace
}  // namespace zrisp::test
