// The client's handle, parameters, frames and files.

#include "tests/whole/client.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "src/Tools/ISPType.h"
#include "src/Tools/PixelFormat.h"
#include "src/XmlParse/XmlParse.h"
#include "tests/support/files.h"

namespace zrisp::test {
namespace {

constexpr int kCalibrationTypes = 13;
constexpr int kImageTypes = 18;
// Counts bytes in Frame, which falls back to a tiny buffer above it, and pixels in
// WriteTuningFiles, which cuts the shading file there.
constexpr uint32_t kLargestFrame = 1 << 18;

// The image types must fill the end, since ImageIspTypes takes the last kImageTypes entries. Each
// group relies on consecutive type numbers.
constexpr auto kIspTypes = [] {
  std::array<uint32_t, kCalibrationTypes + kImageTypes> types{};
  for (int i = 0; i < kCalibrationTypes; ++i) types[i] = ZR_ISP_TYPE_NOISE_ESTIMATE + i;
  for (int i = 0; i < kImageTypes; ++i) {
    types[kCalibrationTypes + i] = ZR_ISP_TYPE_SPATIAL_DENOISE + i;
  }
  return types;
}();

// clang-format off
constexpr uint32_t kPixelTypes[] = {
    ZR_PIXEL_MONO8, ZR_PIXEL_MONO10, ZR_PIXEL_MONO12, ZR_PIXEL_MONO16,
    ZR_PIXEL_BAYER_GR8, ZR_PIXEL_BAYER_RG8, ZR_PIXEL_BAYER_GB8, ZR_PIXEL_BAYER_BG8,
    ZR_PIXEL_BAYER_GR10, ZR_PIXEL_BAYER_BG10, ZR_PIXEL_BAYER_RG12, ZR_PIXEL_BAYER_GB12,
    ZR_PIXEL_BAYER_GR16, ZR_PIXEL_BAYER_RG16, ZR_PIXEL_RGB8, ZR_PIXEL_BGR8, ZR_PIXEL_RGBA8,
    ZR_PIXEL_BGRA8, ZR_PIXEL_RGB16, ZR_PIXEL_BGR16, ZR_PIXEL_RGBA16, ZR_PIXEL_BGRA16,
    ZR_PIXEL_MONO12_PACKED, ZR_PIXEL_BAYER_RG10_PACKED, ZR_PIXEL_YUV422_UYVY, ZR_PIXEL_RGB12};
// clang-format on

constexpr const char* kFileNames[] = {"NoiseProfile.bin",
                                      "NoiseCurve.bin",
                                      "GammaCurve.bin",
                                      "CLUT.bin",
                                      "LUT.bin",
                                      "LSCCalib.bin",
                                      "missing.bin",
                                      "..",
                                      ""};

// The embedded description's records of an ISP type.
const std::vector<ParamRecord>& ParametersOf(uint32_t ispType) {
  // Read once, at the first call, and shared by all clients afterwards. A type outside kIspTypes
  // has no entry, so at() throws for it.
  static const auto kParameters = [] {
    std::map<uint32_t, std::vector<ParamRecord>> parameters;
    XmlParse description;
    description.InitFromResource(kDescriptionResource);
    for (const uint32_t type : kIspTypes) {
      NameList list{};
      description.GetNameList(GetISPTypeName(type), &list);
      for (const char* name : std::span(list.names, list.count)) {
        description.GetValueFromXml(GetISPTypeName(type), name, &parameters[type].emplace_back());
      }
    }
    return parameters;
  }();
  return kParameters.at(ispType);
}

// Mostly a value that the description allows.
template <class Block>
int32_t IntegerFor(const Block& block, Choices& choices) {
  // Computed in 64 bits because the full int32_t range has 2^32 values, one more than 32 bits can
  // count. Limits of -5 and 10 give 16 values, and a pick of 3 becomes -2. Without input the pick
  // is 0, the minimum.
  const auto count = static_cast<size_t>(int64_t{block.MaxValue} - block.MinValue + 1);
  const auto within = static_cast<int32_t>(int64_t{block.MinValue} + choices.Below(count));
  return choices.Integer(choices.OneOf({within, block.MinValue, block.MaxValue}));
}

template <class Block>
float RealFor(const Block& block, Choices& choices) {
  // Dividing by 255 lets the share reach both 0 and 1, so both limits can be hit exactly.
  const float share = static_cast<float>(choices.Any<uint8_t>()) / 255;
  return choices.Real(block.MinValue + share * (block.MaxValue - block.MinValue));
}

}  // namespace

std::span<const uint32_t> AllIspTypes() { return kIspTypes; }
std::span<const uint32_t> ImageIspTypes() { return AllIspTypes().last(kImageTypes); }

uint32_t UsualPixelType(uint32_t ispType) {
  switch (ispType) {
    case ZR_ISP_TYPE_NOISE_ESTIMATE:
    case ZR_ISP_TYPE_NOISE_PROFILE_TRANS:
    case ZR_ISP_TYPE_SPATIAL_DENOISE:
    case ZR_ISP_TYPE_LSC_CALIB:
    case ZR_ISP_TYPE_LSC:
    case ZR_ISP_TYPE_CFA:
    case ZR_ISP_TYPE_DDS: return ZR_PIXEL_BAYER_RG8;
    default: return ZR_PIXEL_RGB8;
  }
}

// The choices are held by reference and must outlive the client. The scene is drawn here, so that
// Create and WriteTuningFiles find one.
Client::Client(uint32_t ispType, Choices& choices, uint32_t firstStage)
    : ispType_(ispType),
      firstStage_(ispType == ZR_ISP_TYPE_PIPELINE ? firstStage : ispType),
      choices_(choices) {
  ChangeScene();
}

Client::~Client() {
  // A destructor cannot return a status, so a failed destruction ends the process instead of
  // passing unnoticed. After an explicit Destroy the handle is null and nothing happens here.
  if (handle_ && Destroy() != ZR_ISP_OK) std::abort();
}

void Client::ChangeScene() {
  const auto side = [&](int32_t usual) {
    // A byte from 1 to 239 is the side itself. 0, which is also what the end of the input gives,
    // and 240 upwards lead to the usual side, which Integer may still replace by an extreme one.
    const int32_t small = choices_.Any<uint8_t>();
    return static_cast<uint32_t>(small > 0 && small < 0xF0 ? small : choices_.Integer(usual));
  };
  // Even choices take the usual type and odd ones a table entry: 5 gives entry 2, ZR_PIXEL_MONO12.
  // Choice 2 is the exception and draws any 32-bit number.
  const uint32_t choice = choices_.Below(2 * std::size(kPixelTypes));
  const uint32_t pixelType = choice % 2 ? kPixelTypes[choice / 2] : UsualPixelType(firstStage_);
  scene_ = {choice == 2 ? choices_.Any<uint32_t>() : pixelType, side(72), side(48)};
}

ZR_ISP_STATUS Client::Create(const char* configuration) {
  // Mostly the scene's own size, but it may differ, so a module can meet frames that do not match
  // what it was created for.
  InitInfo info{static_cast<uint32_t>(choices_.Integer(static_cast<int32_t>(scene_.width))),
                static_cast<uint32_t>(choices_.Integer(static_cast<int32_t>(scene_.height)))};
  choices_.Spoil({reinterpret_cast<uint8_t*>(info.nReserved), sizeof info.nReserved});
  return ZR_ISP_CreateHandle(&handle_, configuration, ispType_, &info);
}

// The handle is cleared before the call's result is known, so even a failed destruction is not
// tried again by the destructor.
ZR_ISP_STATUS Client::Destroy() { return ZR_ISP_DestroyHandle(std::exchange(handle_, nullptr)); }

ZR_ISP_STATUS Client::SetThreadNum(int32_t threads) { return Set("ThreadNum", threads); }

// A module refuses the names that are not its own.
void Client::SwitchEverythingOn() {
  // The first value of each list is the one used without input. Arguments are drawn even for a
  // name that the module refuses, so a refusal does not shift the later choices. The statuses are
  // dropped and do not reach the digest.
  Set("GammaType", choices_.OneOf({2, 1, 3, 0, 4}));
  Set("GammaDirection", choices_.OneOf({0, 1}));
  Set("CCMType", choices_.OneOf({2, 0}));
  Set("WB_CCMType", choices_.OneOf({2, 0}));
  Set("SixAxisEnable", choices_.OneOf({1, 0}));
  Set("SpatialDenoiseType", choices_.OneOf({1, 2}));
  Set("DenoiseMethod", choices_.OneOf({3, 2, 1}));
  Set("Gain", choices_.Real(7));
  Set("Scale", choices_.OneOf({1500, 2000, 700, 1000}));
  // The other method takes seconds to fill its table under a sanitizer.
  if (ispType_ == ZR_ISP_TYPE_CLUT || ispType_ == ZR_ISP_TYPE_SIX_AXIS) Set("Method", 0);
}

void Client::ChangeParameter() {
  const std::vector<ParamRecord>& parameters = ParametersOf(ispType_);
  ParamRecord record = parameters[choices_.Below(parameters.size())];
  auto& value = record.value;
  // The status is ignored, because the record already holds the description's values and limits,
  // which stand wherever the call writes nothing.
  ZR_ISP_GetValue(handle_, record.szName, &value, sizeof value);
  switch (record.enType) {
    case ParamType::kInteger: value.integer.CurValue = IntegerFor(value.integer, choices_); break;
    case ParamType::kBoolean:
      value.boolean.CurValue = choices_.Integer(choices_.OneOf({0, 1}));
      break;
    case ParamType::kFloat: value.real.CurValue = RealFor(value.real, choices_); break;
    // The longest name, NoiseProfile.bin, needs 17 bytes with its terminator, and CurValue must
    // have room for it.
    case ParamType::kString: std::strcpy(value.string.CurValue, choices_.OneOf(kFileNames)); break;
    case ParamType::kEnumeration:
      value.enumeration.CurValue =
          choices_.Integer(value.enumeration.Entries[choices_.Below(value.enumeration.EntryCount)]);
      break;
    case ParamType::kIntegerArray:
      for (int32_t& entry : std::span(value.integers.Values, value.integers.Length)) {
        // An integer entry mostly keeps its present value, so that the array stays plausible; the
        // float entries below are all drawn anew.
        entry = choices_.Unusual() ? IntegerFor(value.integers, choices_) : choices_.Integer(entry);
      }
      break;
    default:
      for (float& entry : std::span(value.reals.Values, value.reals.Length)) {
        entry = RealFor(value.reals, choices_);
      }
  }
  // A text is known by its terminator, whatever length is given.
  const bool text = record.enType == ParamType::kString;
  // Length may answer with more than the right size, but `value` has only `size` bytes to copy
  // from, hence the minimum. A block can therefore arrive cut but never too long.
  const uint32_t size = GetValueSize(record.enType);
  const Bytes block = Bytes::Of<uint8_t>(
      text ? std::strlen(value.string.CurValue) + 1 : std::min(size, choices_.Length(size)),
      [&](size_t i) { return value.bytes[i]; });
  // There is no result to record, so the constant 0 stands in and only the status makes a
  // difference to the digest.
  NoteValue(ZR_ISP_SetValue(handle_, record.szName, At(block), block.size()), 0);
}

ZR_ISP_STATUS Client::Send(uint32_t processType, void* block, uint32_t size) {
  // Both draws must be unusual before a request is tampered with, about one in 16 for random
  // bytes; without input it goes out as it is.
  if (!choices_.Unusual() || !choices_.Unusual()) {
    return ZR_ISP_Process(handle_, processType, block, size);
  }
  if (choices_.Unusual())
    return ZR_ISP_Process(handle_, choices_.OneOf({0u, 18u, ~0u}), block, size);
  // At least one byte is missing, as Below(size) ends at size - 1, so `size` must not be 0. The
  // buffer holds rubbish rather than the start of the block, and the caller's block receives no
  // results.
  const Bytes cut(choices_.Below(size));
  return ZR_ISP_Process(handle_, processType, cut.data(), cut.size());
}

ZR_ISP_STATUS Client::Note(ZR_ISP_STATUS status, std::span<const uint8_t> result) {
  const std::string_view bytes(reinterpret_cast<const char*>(result.data()), result.size());
  // The factor makes the order of the calls count. A failed call adds its status and leaves the
  // result bytes unread. std::hash promises equal values only within one run of a program, so
  // digests must not be stored or compared across runs.
  digest_ = 31 * digest_ + (status == ZR_ISP_OK ? std::hash<std::string_view>()(bytes) : status);
  return status;
}

Bytes Client::Spoilt(const Bytes& bytes) {
  // The length is settled first, so that spoiling stays within the new buffer. The original is
  // left as it was.
  Bytes spoilt = bytes.Resized(choices_.Length(bytes.size()));
  choices_.Spoil(spoilt.span());
  return spoilt;
}

// A ramp with noise, pure noise, stripes or a flat field. The samples may exceed their depth.
Bytes Client::Frame() {
  const uint64_t size = GetPixelSize(scene_.width, scene_.height, scene_.pixelType);
  const uint32_t bits = std::max(GetBitDepth(scene_.pixelType), 8u);
  const uint32_t max = choices_.Unusual() ? 0xFFFF : (1u << bits) - 1;
  const uint32_t kind = choices_.Below(4);
  const uint32_t level = choices_.Any<uint8_t>();
  // The scene may have sides of any size, so a frame above the limit is replaced by one of about
  // 64 bytes, which is then too short for its scene.
  const uint32_t length = choices_.Length(size <= kLargestFrame ? size : 64);
  const auto sample = [&](size_t i) -> uint32_t {
    // The noise is a hash of the sample's index and the level, without any state, so the same
    // choices give the same frame.
    const uint32_t mixed = static_cast<uint32_t>(i + level) * 2654435761u;
    const uint32_t noise = (mixed ^ mixed >> 15) * 2246822519u >> 16;
    switch (kind) {
      // At 8 bits this climbs from 31 to at most 31 + 127 + 14 = 172. `length` counts bytes, so
      // 16-bit samples, half as many, cover only half the climb. A length of 0 never gets here,
      // since no sample is asked for.
      case 0: return max / 8 + i * max / 2 / length + noise % (max / 16);
      case 1: return noise & max;
      // Each stripe is level + 1 samples wide, from 1 to 256, and runs on across row ends.
      case 2: return i / (level + 1) % 2 ? max : 0;
      default: return level * max / 255;
    }
  };
  // Resizing restores an odd last byte: a length of 7 gives 3 samples and one zero byte.
  return bits == 8 ? Bytes::Of<uint8_t>(length, sample)
                   : Bytes::Of<uint16_t>(length / 2, sample).Resized(length);
}

Bytes Client::NoiseCurves() const {
  // Three curves in a row, each climbing from 40 to 40 + 255 / 4 = 103.
  return Bytes::Of<int32_t>(3 * 256, [](size_t i) { return 40 + i % 256 / 4; });
}

// Empty for a pixel type that can have none.
Bytes Client::NoiseProfile() const {
  constexpr uint32_t kRoom = 165632;
  const Bytes curves = NoiseCurves();
  const Bytes profile(kRoom);
  const uint32_t bits = GetBitDepth(scene_.pixelType);
  Curve2ProfileParam param{0,    curves.data(), curves.size(),  scene_.pixelType,
                           bits, bits,          profile.data(), kRoom};

  // A second client without input does the conversion, so its request is sent unchanged and none
  // of this client's choices are used up. `none` must be declared first, because the tool refers
  // to it until it is destroyed.
  Choices none;
  Client tool(ZR_ISP_TYPE_NOISE_PROFILE_TRANS, none);
  const bool made =
      tool.Create() == ZR_ISP_OK && tool.Send(ZR_ISP_PRC_CURVE_TO_PROFILE, param) == ZR_ISP_OK;
  // Only a successful request has set the length, so any failure gives an empty profile.
  return profile.Resized(made ? param.nDstNoiseProfileLen : 0);
}

void Client::WriteTuningFiles() {
  const auto reads = [&](std::initializer_list<uint32_t> types) {
    // A pipeline may contain any of the modules, so it gets every file.
    return ispType_ == ZR_ISP_TYPE_PIPELINE || std::ranges::count(types, ispType_) > 0;
  };
  const auto write = [&](const char* name, const Bytes& valid) {
    // Each file written draws from the choices, so adding or reordering files changes what a given
    // input does afterwards.
    const Bytes bytes = Spoilt(valid);
    WriteFile(std::string("Temp/Tunebay/") + name, {bytes.As<char>(), bytes.size()});
  };
  const size_t levels = size_t{1} << GetBitDepth(scene_.pixelType);
  // A square-root curve that keeps both ends: with 256 levels 0 stays 0, 255 stays 255 and 64
  // becomes 127, as Bytes::Of cuts the fraction off.
  const auto root = [&](size_t level) { return std::sqrt(level * (levels - 1)); };

  if (reads({ZR_ISP_TYPE_SPATIAL_DENOISE})) write("NoiseProfile.bin", NoiseProfile());
  if (reads({ZR_ISP_TYPE_SPATIAL_DENOISE, ZR_ISP_TYPE_DDS})) write("NoiseCurve.bin", NoiseCurves());
  if (reads({ZR_ISP_TYPE_CCM, ZR_ISP_TYPE_CLUT, ZR_ISP_TYPE_SIX_AXIS, ZR_ISP_TYPE_GAMMA,
             ZR_ISP_TYPE_COLOR_PIPELINE})) {
    write("GammaCurve.bin", Bytes::Of<uint16_t>(levels, root));
  }
  if (reads({ZR_ISP_TYPE_CLUT})) {
    write("CLUT.bin", Bytes::Of<int32_t>(3 * 17 * 17 * 17, [](size_t i) { return i % 1025; }));
  }
  if (reads({ZR_ISP_TYPE_LUT})) {
    // The entries are bytes for 8-bit samples and 16 bits wide for deeper ones.
    write("LUT.bin",
          levels == 256 ? Bytes::Of<uint8_t>(levels, root) : Bytes::Of<uint16_t>(levels, root));
  }
  if (reads({ZR_ISP_TYPE_LSC})) {
    // Multiplied in 64 bits, since each side may be any 32-bit number. The usual 72 x 48 scene
    // gives 3456 values between 512 and 711.
    const size_t pixels = std::min<uint64_t>(uint64_t{scene_.width} * scene_.height, kLargestFrame);
    write("LSCCalib.bin", Bytes::Of<uint16_t>(pixels, [](size_t i) { return 512 + i % 200; }));
  }
}

}  // namespace zrisp::test
