// The client's requests, one function for each kind of work.

#include <algorithm>

#include "src/Tools/PixelFormat.h"
#include "tests/whole/client.h"

namespace zrisp::test {
namespace {

constexpr uint32_t kLargestResult = 1 << 23;
constexpr uint32_t kProfileRoom = 165632;
constexpr uint32_t kCompactProfileRoom = 2304;

// Few, so that a fit stays quick, or a number that is refused.
int32_t ListLength(int32_t usual, Choices& choices) {
  // An unusual first draw replaces the usual length. A second unusual draw then picks a refused
  // number, and otherwise a byte is reduced to 0 to 39, so that 47 gives 7.
  if (!choices.Unusual()) return usual;
  return choices.Unusual() ? choices.OneOf({-1, 1001, INT32_MIN}) : choices.Any<uint8_t>() % 40;
}

// A claimed count goes to the library as drawn, but buffers are sized through here, since -1
// converted straight to size_t would be enormous. A negative count thus gets an empty list.
size_t Room(int32_t count) { return std::max(count, 0); }

// The result points into the curve without owning it, so the curve has to outlive the request.
// nCurveLen is in bytes: 256 entries of 16 bits make 512.
ColorGamma GammaWith(const Bytes& curve, Choices& choices) {
  return {.pCurve = curve.As<uint16_t>(),
          .fGammaValue = choices.Real(0.45f),
          .enGammaType = choices.Integer(choices.OneOf({3, 0, 1, 2})),
          .nCurveLen = curve.size()};
}

// Each row of coefficients sums to 1024, the number that follows them, as in 1400 - 300 - 76.
ColorMatrix AnyMatrix(Choices& choices) {
  ColorMatrix matrix{{1400, -300, -76, -200, 1400, -176, -50, -300, 1374}, 1024, 2};
  choices.Spoil({reinterpret_cast<uint8_t*>(&matrix), sizeof matrix});
  return matrix;
}

}  // namespace

// Patches, and the same as a camera with dull colours sees them.
struct Client::Chart {
  template <class Sample = uint8_t>
  static Chart Of(Choices& choices) {
    const int32_t count = ListLength(8, choices);
    // The remainder applies to the whole product, so values run from 30 to at most 219 and fit a
    // byte. Here i counts values, three to a patch: the first patch has the reference 30, 67, 178
    // and the measured 42, 70, 153.
    const auto color = [](size_t i) { return 30 + i * i * 37 % 190; };
    Chart chart{count,
                Bytes::Of<Sample>(3 * Room(count), [&](size_t i) { return 20 + color(i) * 3 / 4; }),
                Bytes::Of<Sample>(3 * Room(count), color), Bytes(Room(count) * sizeof(float))};
    // Only the two inputs are spoilt, in place, so their lengths still match the count. The errors
    // are room for the library to write.
    choices.Spoil(chart.measured.span());
    choices.Spoil(chart.reference.span());
    return chart;
  }

  int32_t count;
  Bytes measured, reference, errors;
};

template <class Rectangle>
Bytes Client::Rectangles(int32_t count) {
  // Rectangle i starts out as {i, 1, 16, 12}, and each field is drawn separately. A negative count
  // gives no rectangles, though the callers still claim that count.
  return Bytes::Of<Rectangle>(Room(count), [&](size_t i) {
    return Rectangle{choices_.Integer(static_cast<int32_t>(i)), choices_.Integer(1),
                     choices_.Integer(16), choices_.Integer(12)};
  });
}

ZR_ISP_STATUS Client::Work() {
  // A type without a case is taken for an image module, so a new type with a request of its own
  // needs one here.
  switch (ispType_) {
    case ZR_ISP_TYPE_NOISE_ESTIMATE: return EstimateNoise();
    case ZR_ISP_TYPE_NOISE_PROFILE_TRANS: return ConvertProfile();
    case ZR_ISP_TYPE_CCM_CALIB: return CalibrateMatrix();
    case ZR_ISP_TYPE_CLUT_CALIB: return CalibrateClut();
    case ZR_ISP_TYPE_CCM_SATURATION: return ChangeSaturation();
    case ZR_ISP_TYPE_SIX_AXIS_CALIB: return CalibrateSixAxes();
    case ZR_ISP_TYPE_LSC_CALIB: return CalibrateShading();
    case ZR_ISP_TYPE_LUT_GEN: return GenerateToneTable();
    case ZR_ISP_TYPE_WHITE_BALANCE_CALIB: return CalibrateWhiteBalance();
    case ZR_ISP_TYPE_COLOR_ERROR: return MeasureColorError();
    case ZR_ISP_TYPE_RGB_STATISTICS: return MeasureRegions();
    case ZR_ISP_TYPE_COLOR_PARAMS_MERGE: return MergeMatrices();
    case ZR_ISP_TYPE_EXPOSURE_RECOMMEND: return RecommendExposure();
    default: return ProcessImage();
  }
}

// Asks for the size of the result first, so that its buffer has no byte to spare.
ZR_ISP_STATUS Client::ProcessImage() {
  const Bytes source = Frame();
  // The first request offers this empty buffer and no room: nDstBufSize is not in the braces and
  // so starts at zero. The needed size comes back in nDstLen.
  const Bytes none(0);
  ImageProcParam param{scene_.width, scene_.height, scene_.pixelType, At(source), source.size()};
  param.pDstBuf = none.data();
  const ZR_ISP_STATUS asked = Send(ZR_ISP_PRC_IMAGE, param);
  // Any other answer, success included, is final and noted without bytes. A size above the limit
  // ends here as well.
  if (asked != ZR_ISP_E_BUFFER_SIZE || param.nDstLen > kLargestResult) return Note(asked, {});

  const Bytes result(choices_.Length(param.nDstLen));
  const bool keepsShape = ispType_ != ZR_ISP_TYPE_PIPELINE && ispType_ != ZR_ISP_TYPE_ROTATE &&
                          ispType_ != ZR_ISP_TYPE_FLIP && ispType_ != ZR_ISP_TYPE_SUPER_BINNING;
  // Now and then the request works in place: the source is copied into the result, and memcpy
  // returns that address for pSrcBuf. The size check keeps the copy from running past a result
  // shorter than the source.
  if (keepsShape && result.size() >= source.size() && choices_.Unusual()) {
    param.pSrcBuf = std::memcpy(result.data(), source.data(), source.size());
  }
  param.pDstBuf = At(result);
  param.nDstBufSize = result.size();
  const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_IMAGE, param);
  return Note(status, {result.data(), param.nDstLen});
}

ZR_ISP_STATUS Client::EstimateNoise() {
  NoiseEstInitParam run{scene_.pixelType, choices_.Real(0), choices_.Real(6), choices_.Real(6),
                        choices_.Integer(0)};
  if (const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_NOISE_ESTIMATE_INIT, run)) return status;

  const Bytes profile = Bytes(0).Resized(choices_.Length(kProfileRoom));
  const Bytes compact = Bytes(0).Resized(choices_.Length(kCompactProfileRoom));
  NoiseEstParam param{};
  // The run goes on until the library sets out_flag or refuses an image. Each round rebuilds
  // param, so the flag tested comes from the latest request, and the gain offered starts at 0 and
  // rises by 6.
  for (float gain = 0; !param.out_flag; gain += 6) {
    if (choices_.Unusual()) ChangeScene();
    const Bytes source = Frame();
    const int32_t count = ListLength(0, choices_);
    const Bytes regions = Rectangles<ZRQISP_DENOISE_ROI>(count);
    param = {.nWidth = scene_.width,
             .nHeight = scene_.height,
             .enPixelType = scene_.pixelType,
             .pSrcBuf = At(source),
             .nSrcBufLen = source.size(),
             .fGain = choices_.Real(gain),
             .pRoi = At<ZRQISP_DENOISE_ROI>(regions),
             .nRoiCount = count,
             .pNoiseProfile = At(profile),
             .nNoiseProfileSize = profile.size(),
             .pUSBNoiseProfile = At(compact),
             .nUSBNoiseProfileSize = compact.size()};
    if (const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_NOISE_ESTIMATE, param))
      return Note(status, {});
  }
  constexpr size_t kHeaderBytes = 256;  // It holds addresses.
  // Addresses vary between runs of the program, so the header is kept out of what is noted. The
  // subspan needs at least 256 bytes, and is reached only when every estimation request has
  // succeeded.
  Note(ZR_ISP_OK, profile.span().subspan(kHeaderBytes));
  return ParseProfile(Spoilt(profile));
}

ZR_ISP_STATUS Client::ConvertProfile() {
  const auto depth = [&](uint32_t usual) -> uint32_t {
    return choices_.Integer(static_cast<int32_t>(choices_.OneOf({usual, 10u, 12u, 16u})));
  };
  const Bytes curves = Spoilt(NoiseCurves());
  const Bytes made(choices_.Length(kProfileRoom));
  const uint32_t bits = GetBitDepth(scene_.pixelType);
  Curve2ProfileParam make{choices_.Below(2), At(curves),  curves.size(), scene_.pixelType,
                          depth(bits),       depth(bits), At(made),      made.size()};
  if (const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_CURVE_TO_PROFILE, make)) return Note(status, {});

  // The profile is cut to the length that the library reports, so that the room left over is not
  // taken for profile.
  const Bytes source = Spoilt(made.Resized(make.nDstNoiseProfileLen));
  const Bytes converted(choices_.Length(source.size()));
  NoiseProfileTransParam convert{choices_.Below(2), At(source),    source.size(),   depth(bits),
                                 depth(bits),       At(converted), converted.size()};
  const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_NOISE_PROFILE_TRANS, convert);
  Note(status, {converted.data(), convert.nDstNoiseProfileLen});
  // The unconverted profile is parsed whether or not the conversion succeeded. If both fail, the
  // conversion's status is the one returned.
  const ZR_ISP_STATUS parsed = ParseProfile(source);
  return status != ZR_ISP_OK ? status : parsed;
}

ZR_ISP_STATUS Client::ParseProfile(const Bytes& profile) {
  NoiseProfileParseParam param{At(profile), profile.size()};
  return NoteValue(Send(ZR_ISP_PRC_NOISE_PROFILE_PARSE, param), param.nLevels);
}

ZR_ISP_STATUS Client::CalibrateShading() {
  const Bytes source = Frame();
  // There is room for one 16-bit gain per sample. Samples deeper than 8 bits already take two
  // bytes, so the source's length is enough, while 100 bytes of 8-bit samples need 200.
  const Bytes gains(
      choices_.Length(GetBitDepth(scene_.pixelType) > 8 ? source.size() : 2 * source.size()));
  LscCalibParam param{scene_.width,  scene_.height,       scene_.pixelType, At(source),
                      source.size(), At<uint16_t>(gains), gains.size()};
  param.nSecNumW = choices_.Integer(4);
  param.nSecNumH = choices_.Integer(3);
  const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_LSC_CALIB, param);
  return Note(status, {gains.data(), param.nCalibBufLen});
}

ZR_ISP_STATUS Client::GenerateToneTable() {
  const uint32_t bits = GetBitDepth(scene_.pixelType);
  // Above 8 bits an entry takes two bytes: at 10 bits, 2 << 10 is 2048 bytes for 1024 entries. At
  // 8 bits, 256 entries take a byte each.
  const Bytes table(choices_.Length(bits > 8 ? 2 << bits : 256));
  LutGenParam param{choices_.Real(0.7f), choices_.Real(0.1f), choices_.Real(0),
                    scene_.pixelType,    At(table),           table.size()};
  const ZR_ISP_STATUS status = Send(ZR_ISP_PRC_LUT_GEN, param);
  return Note(status, {table.data(), param.nLutLen});
}

ZR_ISP_STATUS Client::CalibrateWhiteBalance() {
  const Chart chart = Chart::Of(choices_);
  WbCalibParam param{At(chart.measured),  At(chart.reference), chart.count,
                     choices_.Integer(0), choices_.Integer(0), choices_.Integer(1024)};
  return NoteValue(Send(ZR_ISP_PRC_WHITE_BALANCE_CALIB, param), param.stGains);
}

ZR_ISP_STATUS Client::CalibrateMatrix() {
  const Chart chart = Chart::Of(choices_);
  // The curve is an identity until it is spoilt. It stays in a local because the request holds
  // only its address.
  const Bytes curve = Spoilt(Bytes::Of<uint16_t>(256, [](size_t i) { return i; }));
  const Bytes weights =
      Bytes::Of<float>(Room(chart.count), [&](size_t) { return choices_.Real(1); });
  const Bytes corrected(chart.measured.size());
  CcmCalibParam param{.stGamma = GammaWith(curve, choices_),
                      .pMeasured = At(chart.measured),
                      .pReference = At(chart.reference),
                      .pWeights = At<float>(weights),
                      .bKeepWhiteBalance = choices_.OneOf({1, 0}),
                      .nPatchesNum = chart.count,
                      .nScale = choices_.Integer(1024),
                      .pCorrected = At(corrected),
                      .pErrors = At<float>(chart.errors)};
  // The span is a view, so it shows what the request wrote even if it is formed before the request
  // is sent.
  return Note(NoteValue(Send(ZR_ISP_PRC_CCM_CALIB, param), param.stMatrix), corrected.span());
}

ZR_ISP_STATUS Client::CalibrateClut() {
  const Chart chart = Chart::Of<int32_t>(choices_);
  const int32_t bits = choices_.OneOf({8, 10, 12});
  const Bytes curve = Spoilt(Bytes::Of<uint16_t>(1 << bits, [](size_t i) { return i; }));
  // The size is passed on as drawn, unlike depth and scale, because the table is allocated from it
  // and the request states no length for the table.
  const int32_t size = choices_.OneOf({5, 2, 3, 9, 1, 0, -1, 34});
  // A node has three values: size 5 gives 3 * 125 of them, or 1500 bytes. Size -1 cubes to -1,
  // which Room turns into an empty table.
  const Bytes table(3 * Room(size * size * size) * sizeof(int32_t));
  const Bytes fitted(chart.measured.size());
  ClutCalibParam param{.pMeasured = At<int32_t>(chart.measured),
                       .pReference = At<int32_t>(chart.reference),
                       .nPatchesNum = chart.count,
                       .nBitDepth = choices_.Integer(bits),
                       .nCLUTScale = choices_.Integer(1024),
                       .nCLUTSize = size,
                       .stGamma = GammaWith(curve, choices_),
                       .pTable = At<int32_t>(table),
                       .pFitted = At<int32_t>(fitted),
                       .pErrors = At<float>(chart.errors)};
  return Note(Note(Send(ZR_ISP_PRC_CLUT_CALIB, param), table.span()), fitted.span());
}

ZR_ISP_STATUS Client::CalibrateSixAxes() {
  const Chart chart = Chart::Of(choices_);
  SixAxisCalibParam param{At(chart.measured), At(chart.reference), chart.count};
  return NoteValue(Send(ZR_ISP_PRC_SIX_AXIS_CALIB, param), param.fAxes);
}

ZR_ISP_STATUS Client::ChangeSaturation() {
  CcmSaturationParam param{.stSource = AnyMatrix(choices_), .fSaturation = choices_.Real(1.2f)};
  return NoteValue(Send(ZR_ISP_PRC_CCM_SATURATION, param), param.stResult);
}

ZR_ISP_STATUS Client::MeasureColorError() {
  const Chart chart = Chart::Of(choices_);
  ColorErrorParam param{At(chart.measured), At(chart.reference), chart.count, choices_.Integer(1),
                        At<float>(chart.errors)};
  return Note(Send(ZR_ISP_PRC_COLOR_ERROR, param), chart.errors.span());
}

ZR_ISP_STATUS Client::MeasureRegions() {
  // The block has no length for the image, so it must be whole.
  const Bytes source = Frame();
  // A frame cut short is skipped with ZR_ISP_OK, and nothing is sent or noted.
  if (source.size() < GetPixelSize(scene_.width, scene_.height, scene_.pixelType)) return ZR_ISP_OK;
  const int32_t count = ListLength(3, choices_);
  const Bytes regions = Rectangles<ColorRegion>(count);
  const Bytes colors(3 * Room(count));
  RgbStatisticsParam param{.nWidth = scene_.width,
                           .nHeight = scene_.height,
                           .enPixelType = scene_.pixelType,
                           .pImageBuf = At(source),
                           .pRegions = At<ColorRegion>(regions),
                           .nRegionNum = count,
                           .enMethod = choices_.Integer(choices_.OneOf({0, 1})),
                           .pColors = At(colors)};
  return Note(Send(ZR_ISP_PRC_RGB_STATISTICS, param), colors.span());
}

ZR_ISP_STATUS Client::MergeMatrices() {
  ColorParamsMergeParam param{};
  for (ColorMergeMatrix* operand : {&param.stA1, &param.stB1, &param.stA2, &param.stB2}) {
    for (float& entry : operand->unMatrix.fCCMat) entry = choices_.Real(0.3f);
    operand->nScale = choices_.Integer(1024);
  }
  return NoteValue(Send(ZR_ISP_PRC_COLOR_PARAMS_MERGE, param), param.stResult);
}

ZR_ISP_STATUS Client::RecommendExposure() {
  // The cast is needed because braces refuse to narrow an int32_t. It keeps the low 8 bits, so 300
  // becomes 44.
  ExposureRecommendParam param{.nBrightness = static_cast<uint8_t>(choices_.Integer(80)),
                               .nExposure = choices_.Integer(5000)};
  return NoteValue(Send(ZR_ISP_PRC_EXPOSURE_RECOMMEND, param), param.nRecommended);
}

}  // namespace zrisp::test
