// Lists at odd addresses that end where readable memory ends. Wherever a list lies, a request reads
// exactly the bytes of it that the same request reads at an aligned address, and answers the same:
// a request that is refused before it reads a list reads none of it, whatever count the caller
// claims, and one that succeeds gives the aligned bytes. A read past a list ends the test.

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/guarded.h"
#include "tests/support/handle.h"
#include "tests/support/picture.h"
#include "tests/whole/charts.h"

namespace zrisp::test {
namespace {

constexpr int kSide = 64;  // Of the handles and of their images.
constexpr int kPatches = 24;
// Counts far beyond any list: one whose copy would fit in memory, and the most that a count can be.
constexpr int32_t kHuge = 100'000'000, kMost = INT32_MAX;
// What the caller's results hold before a request.
constexpr uint8_t kUnwritten = 0x3C;
constexpr uint32_t kProfileRoom = 165632, kCompactRoom = 2304;

// A refusal's code tells which check came first. A list with a rectangle outside and a claim of
// kHuge has to answer kRoiOrigin, so the fault must be found before the rest of the claim is read.
constexpr ZR_ISP_STATUS kNotStarted = 0x10402008, kRoiCount = 0x1040200A, kRoiOrigin = 0x1040200B,
                        kRoiSize = 0x1040200C;
constexpr ZR_ISP_STATUS kPixelType = 0x10000007, kImageSize = 0x10000008, kNoPlane = 0x1000000A,
                        kRange = 0x10000012, kNull = 0x10000014, kInvalid = 0x10000019;
constexpr ZR_ISP_STATUS kFewPatches = 0x10405006, kNoCcmPatches = 0x10405007,
                        kClutPatchCount = 0x1040500B, kNoClutPatches = 0x1040500C,
                        kTooManyPatches = 0x1040500D;

// A list of `bytes` that starts `offset` bytes past a multiple of 8, with fewer than 8 bytes
// between its end and a page that cannot be read. AddressSanitizer is told that those bytes are not
// the list's, so under it a read of a single byte past the list is seen.
class GuardedList {
 public:
  // The padding brings the start to the offset, given that the memory ends at a page's edge, which
  // is a multiple of 8. For 32 bytes at offset 3, (8 - 35 % 8) % 8 gives 5, and 37 bytes before
  // the edge is 3 past a multiple of 8. The last remainder turns a padding of 8 into 0.
  GuardedList(size_t bytes, size_t offset)
      : memory_(bytes + (8 - (bytes + offset) % 8) % 8), bytes_(bytes) {
    // AddressSanitizer tracks memory in groups of 8 bytes and can mark the tail of a group as
    // unreadable, but not its head alone. The padding ends at the edge and so at a group's end,
    // which makes the mark exact to the byte. Without the sanitizer the macro does nothing.
    ASAN_POISON_MEMORY_REGION(data() + bytes_, memory_.size() - bytes_);
  }
  // The mark has to go before the memory is given back, or a later use of the same addresses could
  // be reported for proper reads. The body of a destructor runs before memory_ is destroyed.
  ~GuardedList() { ASAN_UNPOISON_MEMORY_REGION(data() + bytes_, memory_.size() - bytes_); }
  // The memory and its mark belong to one object, and callers hold addresses into it, so it is
  // neither copied nor moved.
  GuardedList(const GuardedList&) = delete;
  GuardedList& operator=(const GuardedList&) = delete;

  uint8_t* data() const { return memory_.data(); }
  size_t size() const { return bytes_; }

 private:
  GuardedBytes memory_;
  size_t bytes_;
};

// The caller's lists of one request, all at the same offset.
class Lists {
 public:
  explicit Lists(size_t offset) : offset_(offset) {}

  template <class T>
  const T* Input(const std::vector<T>& values) {
    // The values are copied bytewise because the address may be misaligned for T. The copy also
    // lets a caller pass a temporary vector.
    const GuardedList& list = lists_.emplace_back(values.size() * sizeof(T), offset_);
    std::memcpy(list.data(), values.data(), list.size());
    return reinterpret_cast<const T*>(list.data());
  }

  // Room for `count` values, holding kUnwritten.
  template <class T>
  T* Output(size_t count) {
    const GuardedList& list = lists_.emplace_back(count * sizeof(T), offset_);
    // Both requests start from the same bytes, so what neither writes compares equal, and a write
    // by only one of them shows unless it writes this very value.
    std::memset(list.data(), kUnwritten, list.size());
    outputs_.push_back(&list);
    return reinterpret_cast<T*>(list.data());
  }

  // What the outputs hold, one after the other.
  std::vector<uint8_t> Outputs() const {
    // The order is that of the calls to Output, which is the same for the aligned and the shifted
    // request.
    std::vector<uint8_t> held;
    for (const GuardedList* list : outputs_) {
      held.insert(held.end(), list->data(), list->data() + list->size());
    }
    return held;
  }

 private:
  size_t offset_;
  // A deque builds each list in place and does not move it when others are appended, so the
  // addresses handed out and those in outputs_ stay good. A vector would need lists that can move.
  std::deque<GuardedList> lists_;
  std::vector<const GuardedList*> outputs_;
};

// What a request answered: its code, the fields of its block that it writes, and its outputs.
struct Answer {
  ZR_ISP_STATUS status;
  std::vector<uint8_t> fields;
  std::vector<uint8_t> outputs;
};

testing::AssertionResult Same(const Answer& answer, const Answer& expected) {
  if (answer.status != expected.status) {
    return testing::AssertionFailure()
           << std::hex << "status 0x" << answer.status << ", not 0x" << expected.status;
  }
  if (answer.fields != expected.fields) return testing::AssertionFailure() << "other fields";
  if (answer.outputs != expected.outputs) return testing::AssertionFailure() << "other outputs";
  return testing::AssertionSuccess();
}

// The fold copies each field's raw bytes in the order given. Padding and addresses would be
// compared too, so pass only fields whose every byte depends on the request alone.
template <class... Field>
std::vector<uint8_t> FieldsOf(const Field&... fields) {
  std::vector<uint8_t> bytes;
  (bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&fields),
                reinterpret_cast<const uint8_t*>(&fields) + sizeof fields),
   ...);
  return bytes;
}

// Noise estimation, of a Mono8 image unless it says otherwise, in runs of one image.
struct Estimation {
  static constexpr uint32_t kIspType = ZR_ISP_TYPE_NOISE_ESTIMATE;
  std::vector<ZRQISP_DENOISE_ROI> rectangles = {{0, 0, 40, 30}, {20, 10, 40, 36}};
  // The claimed count is separate from the rectangles listed, so a request can claim more than it
  // has.
  int32_t count = 2;
  bool started = true;
  uint32_t pixelType = ZR_PIXEL_MONO8;
  int width = kSide;
};

Answer Send(const Handle& handle, Lists& lists, const Estimation& request) {
  // The same room for every request, so that the addresses in the profiles' headers are the same.
  static std::vector<uint8_t> profile(kProfileRoom), compact(kCompactRoom);
  // Cleared so that bytes of the previous request cannot pass for this one's. Filling keeps the
  // vectors' addresses.
  std::ranges::fill(profile, 0);
  std::ranges::fill(compact, 0);
  if (request.started) {
    NoiseEstInitParam run{.enPixelType = request.pixelType, .nGainCount = 1};
    // An EXPECT, because GoogleTest's ASSERT macros need a function that returns nothing.
    EXPECT_EQ(handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE_INIT, run), ZR_ISP_OK);
  }
  // The picture is made anew for each request from the same arguments; the comparison rests on
  // that giving the same noise.
  const Picture scene = Picture::Noise(request.pixelType, request.width, kSide);
  NoiseEstParam param{.nWidth = static_cast<uint32_t>(request.width),
                      .nHeight = kSide,
                      .enPixelType = request.pixelType,
                      .pSrcBuf = scene.data(),
                      .nSrcBufLen = scene.size(),
                      .fGain = 4,
                      .pRoi = lists.Input(request.rectangles),
                      .nRoiCount = request.count,
                      .pNoiseProfile = profile.data(),
                      .nNoiseProfileSize = kProfileRoom,
                      .pUSBNoiseProfile = compact.data(),
                      .nUSBNoiseProfileSize = kCompactRoom};
  const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE, param);
  // Copied out, as the next request clears the shared buffers. They are returned in place of
  // Lists::Outputs, since this request asks Lists for no output.
  std::vector<uint8_t> profiles = profile;
  profiles.insert(profiles.end(), compact.begin(), compact.end());
  return {status,
          FieldsOf(param.out_flag, param.nNoiseProfileLen, param.nUSBNoiseProfileLen,
                   param.nUSBNoiseProfileSize),
          profiles};
}

// The colours of regions of an image.
struct Statistics {
  static constexpr uint32_t kIspType = ZR_ISP_TYPE_RGB_STATISTICS;
  // The last region ends exactly at the image's corner, 40 + 24 and 20 + 44 both being 64.
  std::vector<ColorRegion> regions = {{0, 0, 16, 12}, {8, 4, 17, 13}, {40, 20, 24, 44}};
  int32_t count = 3;
  uint32_t pixelType = ZR_PIXEL_RGB8;
  int width = kSide;
  int32_t method = 0;
  bool colors = true;
};

Answer Send(const Handle& handle, Lists& lists, const Statistics& request) {
  const Picture image = Picture::Noise(request.pixelType, request.width, kSide);
  // The colours get three bytes for each region listed, not for each claimed, so a request that
  // claims more has to be refused before it writes past them.
  RgbStatisticsParam param{
      .nWidth = static_cast<uint32_t>(request.width),
      .nHeight = kSide,
      .enPixelType = request.pixelType,
      .pImageBuf = image.data(),
      .pRegions = lists.Input(request.regions),
      .nRegionNum = request.count,
      .enMethod = request.method,
      .pColors = request.colors ? lists.Output<uint8_t>(3 * request.regions.size()) : nullptr};
  const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_RGB_STATISTICS, param);
  return {status, FieldsOf(param.nResultNum), lists.Outputs()};
}

// Which list of a CLUT fit starts with a patch outside the depth's range.
enum class Spoilt { kNeither, kMeasured, kReference };

// A CLUT fit, with its patches at 10 bits.
struct ClutFit {
  static constexpr uint32_t kIspType = ZR_ISP_TYPE_CLUT_CALIB;
  int measured = kPatches, reference = kPatches;  // Patches in the lists; none for a null one.
  int32_t count = kPatches;
  Spoilt spoilt = Spoilt::kNeither;
  int32_t size = 5, bits = 10, scale = 1024;
  bool errors = true;
};

Answer Send(const Handle& handle, Lists& lists, const ClutFit& request) {
  constexpr int kBits = 10, kMax = (1 << kBits) - 1;
  std::vector<int32_t> measured = Chart<int32_t>(request.measured, kMax, true);
  std::vector<int32_t> reference = Chart<int32_t>(request.reference, kMax, false);
  // The first value becomes 1024, one more than 10 bits hold, and front needs a list with at least
  // one patch. The row that spoils the reference keeps all 24 measured patches, so that those can
  // be read through before the refusal.
  if (request.spoilt != Spoilt::kNeither) {
    (request.spoilt == Spoilt::kMeasured ? measured : reference).front() = kMax + 1;
  }
  const int listed = std::max(request.measured, request.reference);
  const int32_t size = request.size;
  ClutCalibParam param{.pMeasured = request.measured ? lists.Input(measured) : nullptr,
                       .pReference = request.reference ? lists.Input(reference) : nullptr,
                       .nPatchesNum = request.count,
                       .nBitDepth = request.bits,
                       .nCLUTScale = request.scale,
                       .nCLUTSize = size};
  // nCurveLen counts bytes: 2 << 10 is 2048, two for each of the 1024 entries.
  param.stGamma = {
      .pCurve = lists.Input(Curve(1 << kBits)), .enGammaType = 2, .nCurveLen = 2 << kBits};
  // Three values for each node: 375 at 5 nodes a side, and 17496 at 18, a size that is refused.
  param.pTable = lists.Output<int32_t>(3 * size * size * size);
  param.pFitted = lists.Output<int32_t>(3 * listed);
  param.pErrors = request.errors ? lists.Output<float>(listed) : nullptr;
  const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_CLUT_CALIB, param);
  return {status, FieldsOf(param.nResultScale, param.nResultSize), lists.Outputs()};
}

// A matrix fit of 8-bit patches, with a weight for each.
struct MatrixFit {
  static constexpr uint32_t kIspType = ZR_ISP_TYPE_CCM_CALIB;
  // The weights have their own number, so a request that is refused before it reads them can list
  // one weight for 24 patches.
  int patches = kPatches, weights = kPatches;  // In the lists.
  int32_t count = kPatches;
  bool measured = true;
  int32_t scale = 1024;
  bool rising = true;  // The gamma curve.
  bool errors = true;
};

Answer Send(const Handle& handle, Lists& lists, const MatrixFit& request) {
  std::vector<float> weights(request.weights);
  // The weights repeat as 1, 1.5 and 2, so they are not all equal and a weight taken from the
  // wrong place can show in the fit.
  for (int i = 0; i < request.weights; ++i) weights[i] = 1 + static_cast<float>(i % 3) / 2;
  // Chart and Curve give temporaries, which Input copies before the statement ends. Braces
  // evaluate in the order written, so the corrected patches are the first output and the errors
  // the second.
  CcmCalibParam param{.stGamma = {.pCurve = lists.Input(Curve(256, request.rising)),
                                  .enGammaType = 2,
                                  .nCurveLen = 512},
                      .pMeasured = request.measured
                                       ? lists.Input(Chart<uint8_t>(request.patches, 255, true))
                                       : nullptr,
                      .pReference = lists.Input(Chart<uint8_t>(request.patches, 255, false)),
                      .pWeights = lists.Input(weights),
                      .bKeepWhiteBalance = 1,
                      .nPatchesNum = request.count,
                      .nScale = request.scale,
                      .pCorrected = lists.Output<uint8_t>(3 * request.patches),
                      .pErrors = request.errors ? lists.Output<float>(request.patches) : nullptr};
  const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_CCM_CALIB, param);
  return {status, FieldsOf(param.stMatrix, param.nResultNum), lists.Outputs()};
}

struct Row {
  std::string name;
  uint32_t ispType;
  std::function<Answer(const Handle&, Lists&)> request;
  ZR_ISP_STATUS aligned;  // The code at an aligned address.
};

// GoogleTest finds this by its name and argument when it prints a parameter, and would otherwise
// show the row's bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The request is captured by value because the argument is a temporary at the calls in Rows. Its
// type picks both the overload of Send and the ISP type.
template <class Request>
Row Of(std::string name, const Request& request, ZR_ISP_STATUS aligned) {
  return {std::move(name), Request::kIspType,
          [request](const Handle& handle, Lists& lists) { return Send(handle, lists, request); },
          aligned};
}

// Each request that succeeds, and each that is refused before it reads all that a count claims.
std::vector<Row> Rows() {
  const ZRQISP_DENOISE_ROI inside = {8, 8, 16, 16}, outside = {70, 0, 8, 8}, small = {0, 0, 4, 4};
  // The region beyond starts inside the image but ends at 60 + 16 = 76, past the side of 64.
  const ColorRegion region = {0, 0, 16, 12}, beyond = {60, 0, 16, 12};
  // The faulty entry comes second, so an entry that passes is read first, and a third, which is
  // claimed but not there, must not be reached.
  const std::vector<ZRQISP_DENOISE_ROI> oneOutside = {inside, outside};
  const std::vector<ColorRegion> oneBeyond = {region, beyond};
  // A row may claim more than it lists only if the refusal comes before the list's end is passed.
  // Designated initialisers have to follow the order of the members, and no two names may become
  // the same in NameOf.
  return {
      Of("estimation", Estimation{}, ZR_ISP_OK),
      Of("estimation of the whole image", Estimation{.rectangles = {inside}, .count = 0},
         ZR_ISP_OK),
      Of("estimation, a rectangle outside, 3", Estimation{.rectangles = oneOutside, .count = 3},
         kRoiOrigin),
      Of("estimation, a rectangle outside, huge",
         Estimation{.rectangles = oneOutside, .count = kHuge}, kRoiOrigin),
      Of("estimation, a rectangle outside, most",
         Estimation{.rectangles = oneOutside, .count = kMost}, kRoiOrigin),
      Of("estimation, a rectangle too small, 3",
         Estimation{.rectangles = {inside, small}, .count = 3}, kRoiSize),
      Of("estimation of a negative count", Estimation{.rectangles = {inside}, .count = -1},
         kRoiCount),
      Of("estimation never started, 1000",
         Estimation{.rectangles = {inside}, .count = 1000, .started = false}, kNotStarted),
      Of("estimation never started, huge",
         Estimation{.rectangles = {inside}, .count = kHuge, .started = false}, kNotStarted),
      Of("estimation never started, most",
         Estimation{.rectangles = {inside}, .count = kMost, .started = false}, kNotStarted),
      Of("estimation of an image wider than the handle",
         Estimation{.rectangles = {inside}, .count = 1000, .width = 80}, kImageSize),
      Of("estimation of Bayer", Estimation{.pixelType = ZR_PIXEL_BAYER_RG8}, ZR_ISP_OK),
      Of("estimation of Bayer, a rectangle outside, huge",
         Estimation{.rectangles = oneOutside, .count = kHuge, .pixelType = ZR_PIXEL_BAYER_RG8},
         kRoiOrigin),
      Of("estimation of Bayer never started",
         Estimation{.rectangles = {inside},
                    .count = 1000,
                    .started = false,
                    .pixelType = ZR_PIXEL_BAYER_RG8},
         kNotStarted),
      Of("estimation of BGR8",
         Estimation{.rectangles = {inside}, .count = 1000, .pixelType = ZR_PIXEL_BGR8}, kPixelType),

      Of("statistics", Statistics{}, ZR_ISP_OK),
      Of("statistics, a region outside, 3", Statistics{.regions = oneBeyond, .count = 3}, kInvalid),
      Of("statistics, a region outside, huge", Statistics{.regions = oneBeyond, .count = kHuge},
         kInvalid),
      Of("statistics, a region outside, most", Statistics{.regions = oneBeyond, .count = kMost},
         kInvalid),
      Of("statistics of Mono8, 1000",
         Statistics{.regions = {region}, .count = 1000, .pixelType = ZR_PIXEL_MONO8}, kPixelType),
      Of("statistics of Mono8, most",
         Statistics{.regions = {region}, .count = kMost, .pixelType = ZR_PIXEL_MONO8}, kPixelType),
      Of("statistics of an image wider than the handle",
         Statistics{.regions = {region}, .count = 1000, .width = 80}, kImageSize),
      Of("statistics by a method refused",
         Statistics{.regions = {region}, .count = 1000, .method = 2}, kInvalid),
      Of("statistics without colours",
         Statistics{.regions = {region}, .count = 1000, .colors = false}, kNoPlane),
      Of("statistics of no region", Statistics{.regions = {region}, .count = 0}, kInvalid),
      Of("statistics of a negative count", Statistics{.regions = {region}, .count = -1}, kInvalid),

      Of("CLUT fit", ClutFit{}, ZR_ISP_OK),
      Of("CLUT fit of 2 nodes a side", ClutFit{.measured = 1, .reference = 1, .size = 2}, kRange),
      Of("CLUT fit of 18 nodes a side", ClutFit{.measured = 1, .reference = 1, .size = 18}, kRange),
      Of("CLUT fit of a measured patch out of range",
         ClutFit{.measured = 1, .reference = 1, .spoilt = Spoilt::kMeasured}, kRange),
      Of("CLUT fit of a reference out of range",
         ClutFit{.reference = 1, .spoilt = Spoilt::kReference}, kRange),
      Of("CLUT fit of 9 bits", ClutFit{.measured = 1, .reference = 1, .bits = 9}, kRange),
      Of("CLUT fit of scale 0", ClutFit{.measured = 1, .reference = 1, .scale = 0}, kRange),
      Of("CLUT fit without references", ClutFit{.measured = 1, .reference = 0}, kNoClutPatches),
      Of("CLUT fit without errors", ClutFit{.measured = 1, .reference = 1, .errors = false}, kNull),
      Of("CLUT fit of no patch", ClutFit{.measured = 1, .reference = 1, .count = 0},
         kClutPatchCount),
      Of("CLUT fit of a negative count", ClutFit{.measured = 1, .reference = 1, .count = -1},
         kClutPatchCount),
      Of("CLUT fit, huge", ClutFit{.measured = 1, .reference = 1, .count = kHuge}, kTooManyPatches),
      Of("CLUT fit, most", ClutFit{.measured = 1, .reference = 1, .count = kMost}, kTooManyPatches),

      Of("matrix fit", MatrixFit{}, ZR_ISP_OK),
      Of("matrix fit of 6 patches", MatrixFit{.patches = 6, .weights = 1, .count = 6}, kFewPatches),
      Of("matrix fit without measured patches", MatrixFit{.weights = 1, .measured = false},
         kNoCcmPatches),
      Of("matrix fit of scale 1000", MatrixFit{.weights = 1, .scale = 1000}, kRange),
      Of("matrix fit of a falling curve", MatrixFit{.weights = 1, .rising = false}, kRange),
      Of("matrix fit without errors", MatrixFit{.weights = 1, .errors = false}, kNull),
      Of("matrix fit of no patch", MatrixFit{.weights = 1, .count = 0}, kFewPatches),
      Of("matrix fit of a negative count", MatrixFit{.weights = 1, .count = -1}, kFewPatches),
      Of("matrix fit, huge", MatrixFit{.weights = 1, .count = kHuge}, kTooManyPatches),
      Of("matrix fit, most", MatrixFit{.weights = 1, .count = kMost}, kTooManyPatches),
  };
}

// A row at each of the offsets from 0 to 7.
class OddAddressBounds : public testing::TestWithParam<std::tuple<Row, size_t>> {};

TEST_P(OddAddressBounds, ReadsOfAListWhatTheAlignedRequestReads) {
  const auto& [row, offset] = GetParam();
  // Each test has a new handle, so that no run started by another row lets a request succeed that
  // was never started.
  const Handle handle(row.ispType, kSide, kSide);
  ASSERT_EQ(handle.status(), ZR_ISP_OK);
  Lists aligned(0);
  const Answer expected = row.request(handle, aligned);
  // This catches a wrong code that both addresses would share. As an EXPECT it lets the comparison
  // below run in any case.
  EXPECT_EQ(expected.status, row.aligned) << std::hex << "0x" << expected.status;
  // Offset 0 repeats the aligned request, which shows that two equal requests on one handle answer
  // alike.
  Lists shifted(offset);
  EXPECT_TRUE(Same(row.request(handle, shifted), expected));
}

// "CLUT fit of 9 bits" at offset 3 is CLUTFitOf9Bits_3.
std::string NameOf(const testing::TestParamInfo<std::tuple<Row, size_t>>& info) {
  const auto& [row, offset] = info.param;
  std::string name;
  bool startsWord = true;
  for (const char c : row.name) {
    // GoogleTest takes only letters, digits and underscores in a name, so the rest is dropped. The
    // cast is needed because isalnum is undefined for a negative char.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += startsWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    // Only a space starts a word, and this also runs for dropped characters, so "estimation, a
    // rectangle outside, 3" gives EstimationARectangleOutside3.
    startsWord = c == ' ';
  }
  return name + "_" + std::to_string(offset);
}

INSTANTIATE_TEST_SUITE_P(Rows, OddAddressBounds,
                         testing::Combine(testing::ValuesIn(Rows()), testing::Range<size_t>(0, 8)),
                         NameOf);

}  // namespace
}  // namespace zrisp::test
