// Calibrations and measurements whose lists of 16- and 32-bit values start at any byte, as frames
// and tables cut out of packets do. Each request gives exactly the bytes of the same request on
// aligned lists, and no value is read or written where it lies: the undefined-behaviour checker
// stops the program at the first one that is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <vector>

#include "tests/support/handle.h"
#include "tests/support/heap.h"
#include "tests/support/picture.h"
#include "tests/whole/bytes.h"
#include "tests/whole/charts.h"

namespace zrisp::test {
namespace {

constexpr int kWidth = 72, kHeight = 48;
constexpr int kPatches = 24;
// Bytes past an aligned address; 2 misaligns only the 32-bit values.
constexpr size_t kOffsets[] = {1, 2, 3, 5};
// What the caller's results hold before a request: not the rubbish of fresh memory, so that a
// result that depends on what lay in its room apart differs.
constexpr uint8_t kUnwritten = 0x3C;

// The caller's buffers of one request. Those that are shifted start `offset` bytes past an aligned
// address, and every buffer ends where its memory does, so that an overrun is seen.
class Memory {
 public:
  // Bit n of `shifted` shifts the n-th buffer.
  Memory(size_t offset, uint32_t shifted) : offset_(offset), shifted_(shifted) {}

  template <class T>
  const T* Input(const std::vector<T>& values) {
    uint8_t* at = Place(values.size() * sizeof(T));
    std::memcpy(at, values.data(), values.size() * sizeof(T));
    return reinterpret_cast<const T*>(at);
  }

  // Room for `count` values, holding kUnwritten.
  template <class T>
  T* Output(size_t count) {
    uint8_t* at = Place(count * sizeof(T));
    std::memset(at, kUnwritten, count * sizeof(T));
    outputs_.emplace_back(at, count * sizeof(T));
    return reinterpret_cast<T*>(at);
  }

  // What the outputs hold, one after the other.
  std::vector<uint8_t> Outputs() const {
    size_t bytes = 0;
    for (const std::span<const uint8_t> output : outputs_) bytes += output.size();
    std::vector<uint8_t> held(bytes);
    uint8_t* at = held.data();
    for (const std::span<const uint8_t> output : outputs_) {
      at = std::ranges::copy(output, at).out;
    }
    return held;
  }

  // Sends the request; when starved, with every allocation of the library refused.
  template <class Block>
  ZR_ISP_STATUS Send(const Handle& handle, uint32_t processType, Block& block) {
    if (!starved_) return handle.Process(processType, block);
    const size_t before = heap::LiveBytes();
    ZR_ISP_STATUS status;
    {
      const heap::Failure failure(0);
      status = handle.Process(processType, block);
    }
    kept_ = heap::LiveBytes() - before;
    return status;
  }

  void Starve() { starved_ = true; }
  // What a starved request left on the heap.
  size_t kept() const { return kept_; }

 private:
  uint8_t* Place(size_t bytes) {
    const size_t offset = shifted_ >> buffers_.size() & 1 ? offset_ : 0;
    return buffers_.emplace_back(offset + bytes).data() + offset;
  }

  size_t offset_;
  uint32_t shifted_;
  std::vector<Bytes> buffers_;
  std::vector<std::span<const uint8_t>> outputs_;
  bool starved_ = false;
  size_t kept_ = 0;
};

// What a request answered: its code, the fields of its block that it writes, and its outputs.
struct Answer {
  bool operator==(const Answer&) const = default;

  ZR_ISP_STATUS status;
  std::vector<uint8_t> fields;
  std::vector<uint8_t> outputs;
};

template <class... Field>
std::vector<uint8_t> FieldsOf(const Field&... fields) {
  std::vector<uint8_t> bytes((sizeof fields + ... + 0));
  size_t at = 0;
  ((std::memcpy(bytes.data() + at, &fields, sizeof fields), at += sizeof fields), ...);
  return bytes;
}

// A request of the handle's type with its buffers taken from the memory.
using Request = std::function<Answer(const Handle& handle, Memory& memory)>;

Answer FitMatrix(const Handle& handle, Memory& memory, int32_t patches, bool distinct) {
  const int listed = std::min(patches, kPatches);
  std::vector<uint8_t> measured = Chart<uint8_t>(listed, 255, true);
  if (!distinct) std::fill(measured.begin(), measured.end(), 90);
  std::vector<float> weights(listed);
  for (int i = 0; i < listed; ++i) weights[i] = 1 + static_cast<float>(i % 3) / 2;
  const std::vector<uint16_t> curve = Curve(256);
  CcmCalibParam param{
      .stGamma = {.pCurve = memory.Input(curve), .enGammaType = 2, .nCurveLen = 512},
      .pMeasured = memory.Input(measured),
      .pReference = memory.Input(Chart<uint8_t>(listed, 255, false)),
      .pWeights = memory.Input(weights),
      .bKeepWhiteBalance = 1,
      .nPatchesNum = patches,
      .nScale = 1024,
      .pCorrected = memory.Output<uint8_t>(3 * listed),
      .pErrors = memory.Output<float>(listed)};
  const ZR_ISP_STATUS status = memory.Send(handle, ZR_ISP_PRC_CCM_CALIB, param);
  return {status, FieldsOf(param.stMatrix, param.nResultNum), memory.Outputs()};
}

Answer FitClut(const Handle& handle, Memory& memory, int32_t patches) {
  constexpr int kBits = 10, kMax = (1 << kBits) - 1, kSize = 5;
  const int listed = std::min(patches, kPatches);
  ClutCalibParam param{.pMeasured = memory.Input(Chart<int32_t>(listed, kMax, true)),
                       .pReference = memory.Input(Chart<int32_t>(listed, kMax, false)),
                       .nPatchesNum = patches,
                       .nBitDepth = kBits,
                       .nCLUTScale = 1024,
                       .nCLUTSize = kSize};
  const std::vector<uint16_t> curve = Curve(1 << kBits);
  param.stGamma = {.pCurve = memory.Input(curve), .enGammaType = 2, .nCurveLen = 2 << kBits};
  param.pTable = memory.Output<int32_t>(3 * kSize * kSize * kSize);
  param.pFitted = memory.Output<int32_t>(3 * listed);
  param.pErrors = memory.Output<float>(listed);
  const ZR_ISP_STATUS status = memory.Send(handle, ZR_ISP_PRC_CLUT_CALIB, param);
  return {status, FieldsOf(param.nResultScale, param.nResultSize), memory.Outputs()};
}

Answer MeasureErrors(const Handle& handle, Memory& memory) {
  ColorErrorParam param{memory.Input(Chart<uint8_t>(kPatches, 255, true)),
                        memory.Input(Chart<uint8_t>(kPatches, 255, false)), kPatches, 1,
                        memory.Output<float>(kPatches)};
  return {memory.Send(handle, ZR_ISP_PRC_COLOR_ERROR, param), {}, memory.Outputs()};
}

Answer MeasureRegions(const Handle& handle, Memory& memory) {
  const Picture image = Picture::Noise(ZR_PIXEL_RGB8, kWidth, kHeight);
  const std::vector<uint8_t> pixels(image.data(), image.data() + image.size());
  const std::vector<ColorRegion> regions = {{0, 0, 16, 12}, {8, 4, 17, 13}, {40, 20, 32, 28}};
  RgbStatisticsParam param{.nWidth = kWidth,
                           .nHeight = kHeight,
                           .enPixelType = ZR_PIXEL_RGB8,
                           .pImageBuf = memory.Input(pixels),
                           .pRegions = memory.Input(regions),
                           .nRegionNum = static_cast<int32_t>(regions.size()),
                           .enMethod = 0,
                           .pColors = memory.Output<uint8_t>(3 * regions.size())};
  const ZR_ISP_STATUS status = memory.Send(handle, ZR_ISP_PRC_RGB_STATISTICS, param);
  return {status, FieldsOf(param.nResultNum), memory.Outputs()};
}

Answer GenerateTable(const Handle& handle, Memory& memory, uint32_t pixelType, uint32_t bytes) {
  LutGenParam param{0.7f, 0.1f, 0.2f, pixelType, memory.Output<uint8_t>(bytes), bytes};
  const ZR_ISP_STATUS status = memory.Send(handle, ZR_ISP_PRC_LUT_GEN, param);
  return {status, FieldsOf(param.nLutLen), memory.Outputs()};
}

Answer CalibrateShading(const Handle& handle, Memory& memory, uint32_t pixelType) {
  const Picture flat = Picture::Noise(pixelType, kWidth, kHeight);
  const std::vector<uint8_t> samples(flat.data(), flat.data() + flat.size());
  LscCalibParam param{.nWidth = kWidth,
                      .nHeight = kHeight,
                      .enSrcPixelType = pixelType,
                      .pSrcBuf = memory.Input(samples),
                      .nSrcBufLen = flat.size(),
                      .pCalibBuf = memory.Output<uint16_t>(kWidth * kHeight),
                      .nCalibBufSize = 2 * kWidth * kHeight,
                      .nSecNumW = 4,
                      .nSecNumH = 3};
  const ZR_ISP_STATUS status = memory.Send(handle, ZR_ISP_PRC_LSC_CALIB, param);
  return {status, FieldsOf(param.nCalibBufLen), memory.Outputs()};
}

struct Case {
  const char* name;
  uint32_t ispType;
  Request request;
  int buffers;
  ZR_ISP_STATUS status = ZR_ISP_OK;
  // When no memory can be had for a copy.
  ZR_ISP_STATUS withoutMemory = ZR_ISP_E_RESOURCE;
};

constexpr ZR_ISP_STATUS kFewColours = 0x10405006, kTooManyPatches = 0x1040500D;

std::vector<Case> Cases() {
  return {
      {"matrix fit", ZR_ISP_TYPE_CCM_CALIB,
       [](const Handle& h, Memory& m) { return FitMatrix(h, m, kPatches, true); }, 6},
      // It fails once it has read every list.
      {"matrix fit of too few colours", ZR_ISP_TYPE_CCM_CALIB,
       [](const Handle& h, Memory& m) { return FitMatrix(h, m, kPatches, false); }, 6, kFewColours},
      // The count is refused before a patch is read, so no list of patches may be copied either:
      // each holds 24, and a copy of 600 would overrun it.
      {"matrix fit of too many patches", ZR_ISP_TYPE_CCM_CALIB,
       [](const Handle& h, Memory& m) { return FitMatrix(h, m, 600, true); }, 6, kTooManyPatches},
      {"CLUT fit", ZR_ISP_TYPE_CLUT_CALIB,
       [](const Handle& h, Memory& m) { return FitClut(h, m, kPatches); }, 6},
      {"CLUT fit of too many patches", ZR_ISP_TYPE_CLUT_CALIB,
       [](const Handle& h, Memory& m) { return FitClut(h, m, 600); }, 6, kTooManyPatches},
      {"colour error", ZR_ISP_TYPE_COLOR_ERROR, MeasureErrors, 3},
      {"region statistics", ZR_ISP_TYPE_RGB_STATISTICS, MeasureRegions, 3},
      // The table is written byte by byte, so it needs no copy.
      {"tone table of 12 bits", ZR_ISP_TYPE_LUT_GEN,
       [](const Handle& h, Memory& m) { return GenerateTable(h, m, ZR_PIXEL_MONO12, 2 << 12); }, 1,
       ZR_ISP_OK, ZR_ISP_OK},
      {"tone table of 8 bits", ZR_ISP_TYPE_LUT_GEN,
       [](const Handle& h, Memory& m) { return GenerateTable(h, m, ZR_PIXEL_MONO8, 256); }, 1,
       ZR_ISP_OK, ZR_ISP_OK},
      {"gain map of 12 bits", ZR_ISP_TYPE_LSC_CALIB,
       [](const Handle& h, Memory& m) { return CalibrateShading(h, m, ZR_PIXEL_MONO12); }, 2},
      {"gain map of 16-bit Bayer", ZR_ISP_TYPE_LSC_CALIB,
       [](const Handle& h, Memory& m) { return CalibrateShading(h, m, ZR_PIXEL_BAYER_GB16); }, 2},
      {"gain map of 8 bits", ZR_ISP_TYPE_LSC_CALIB,
       [](const Handle& h, Memory& m) { return CalibrateShading(h, m, ZR_PIXEL_MONO8); }, 2},
  };
}

struct Shift {
  size_t offset;
  uint32_t buffers;  // Bit n for the n-th.
};

// Every buffer by each offset, and each buffer on its own by 1.
std::vector<Shift> Shifts(int buffers) {
  const uint32_t all = (1u << buffers) - 1;
  std::vector<Shift> shifts;
  for (const size_t offset : kOffsets) shifts.push_back({offset, all});
  for (int n = 0; n < buffers; ++n) shifts.push_back({1, 1u << n});
  return shifts;
}

TEST(OddAddressCalibration, GivesTheBytesOfTheAlignedRequest) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Handle handle(c.ispType, kWidth, kHeight);
    ASSERT_EQ(handle.status(), ZR_ISP_OK);
    Memory aligned(0, 0);
    const Answer expected = c.request(handle, aligned);
    EXPECT_EQ(expected.status, c.status);
    for (const auto [offset, buffers] : Shifts(c.buffers)) {
      Memory memory(offset, buffers);
      EXPECT_TRUE(c.request(handle, memory) == expected)
          << "offset " << offset << ", buffers 0x" << std::hex << buffers;
    }
  }
}

TEST(OddAddressCalibration, WithoutMemoryForACopyFailsAndWritesNothing) {
  if (!heap::CanFail()) GTEST_SKIP() << "The heap cannot be made to fail.";
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Handle handle(c.ispType, kWidth, kHeight);
    const auto [offset, all] = Shifts(c.buffers).front();
    Memory first(offset, all);
    const Answer expected = c.request(handle, first);  // Whatever the handle keeps is there now.

    Memory memory(offset, all);
    memory.Starve();
    const Answer answer = c.request(handle, memory);
    EXPECT_EQ(memory.kept(), 0u);
    EXPECT_EQ(answer.status, c.withoutMemory);
    if (answer.status == ZR_ISP_OK) {
      EXPECT_TRUE(answer == expected);
      continue;
    }
    EXPECT_EQ(std::ranges::count(answer.fields, 0), std::ssize(answer.fields));
    EXPECT_EQ(std::ranges::count(answer.outputs, kUnwritten), std::ssize(answer.outputs));
  }
}

}  // namespace
}  // namespace zrisp::test
