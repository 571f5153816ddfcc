// From raw frames to a finished picture: calibrates a camera, writes its tuning files and a
// configuration, and runs the pipeline that they describe.
//
//   example FOLDER                              with the made-up camera of camera.h
//   example FOLDER RAW WIDTH HEIGHT PIXELTYPE   with a raw file, such as one of BayerRG12

#include <ZrISPControl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "examples/camera.h"
#include "examples/files.h"

namespace {

using std::filesystem::path;
using Samples = std::vector<uint8_t>;
using Handle = std::unique_ptr<void, decltype(&ZR_ISP_DestroyHandle)>;

constexpr int kScale = 1024;  // Of the gains and the matrix.

void Check(ZR_ISP_STATUS status) {
  if (status == ZR_ISP_OK) return;
  char message[64];
  std::snprintf(message, sizeof message, "error 0x%08x; see docs/errors.md", status);
  throw std::runtime_error(message);
}

Handle Create(uint32_t ispType, const Image& largest, const path& configuration = {}) {
  const InitInfo info{largest.width, largest.height};
  void* handle = nullptr;
  Check(ZR_ISP_CreateHandle(&handle, configuration.c_str(), ispType, &info));
  return {handle, ZR_ISP_DestroyHandle};
}

void Set(const Handle& handle, const char* name, int32_t value) {
  Check(ZR_ISP_SetValue(handle.get(), name, &value, sizeof value));
}

// Returns the block with the library's answers in it.
template <class Block>
Block Process(const Handle& handle, uint32_t processType, Block block) {
  Check(ZR_ISP_Process(handle.get(), processType, &block, sizeof block));
  return block;
}

template <class T>
uint32_t SizeOf(const std::vector<T>& values) {
  return static_cast<uint32_t>(values.size() * sizeof(T));
}

// ---- Developing ----

Handle CreatePipeline(const path& folder, const Tuning& tuning, const Image& raw) {
  WriteConfiguration(folder / "ZrISPConfig.xml", tuning);
  return Create(ZR_ISP_TYPE_PIPELINE, raw, folder / "ZrISPConfig.xml");
}

void Develop(const Handle& pipeline, const Image& raw, Image& picture) {
  picture.bytes.resize(size_t{3} * raw.width * raw.height);
  const auto frame = Process(pipeline, ZR_ISP_PRC_IMAGE,
                             ImageProcParam{.nWidth = raw.width,
                                            .nHeight = raw.height,
                                            .enSrcPixelType = raw.pixelType,
                                            .pSrcBuf = raw.bytes.data(),
                                            .nSrcBufLen = SizeOf(raw.bytes),
                                            .pDstBuf = picture.bytes.data(),
                                            .nDstBufSize = SizeOf(picture.bytes)});
  picture.width = frame.nDstWidth;
  picture.height = frame.nDstHeight;
  picture.pixelType = frame.enDstPixelType;
}

// The mean colour of each region, when the frame is developed so.
Samples Measure(const path& folder, const Tuning& tuning, const Image& raw,
                const std::vector<ColorRegion>& regions) {
  Image picture{};
  Develop(CreatePipeline(folder, tuning, raw), raw, picture);
  Samples colors(3 * regions.size());
  Process(Create(ZR_ISP_TYPE_RGB_STATISTICS, raw), ZR_ISP_PRC_RGB_STATISTICS,
          RgbStatisticsParam{.nWidth = picture.width,
                             .nHeight = picture.height,
                             .enPixelType = picture.pixelType,
                             .pImageBuf = picture.bytes.data(),
                             .pRegions = regions.data(),
                             .nRegionNum = static_cast<int32_t>(regions.size()),
                             .enMethod = 1,
                             .pColors = colors.data()});
  return colors;
}

// ---- Calibrating ----

void CalibrateShading(const path& folder, const Image& flat) {
  const Handle handle = Create(ZR_ISP_TYPE_LSC_CALIB, flat);
  Set(handle, "Method", 0);  // As bright as the centre.
  std::vector<uint16_t> gains(size_t{flat.width} * flat.height);
  Process(handle, ZR_ISP_PRC_LSC_CALIB,
          LscCalibParam{.nWidth = flat.width,
                        .nHeight = flat.height,
                        .enSrcPixelType = flat.pixelType,
                        .pSrcBuf = flat.bytes.data(),
                        .nSrcBufLen = SizeOf(flat.bytes),
                        .pCalibBuf = gains.data(),
                        .nCalibBufSize = SizeOf(gains),
                        .nSecNumW = 16,
                        .nSecNumH = 12});
  WriteBytes(folder / kShadingFile, gains.data(), SizeOf(gains));
}

void MeasureNoise(const path& folder, const Image& raw, const std::vector<ColorRegion>& patches) {
  std::vector<ZRQISP_DENOISE_ROI> regions;
  for (const auto& [x, y, width, height] : patches) regions.push_back({x, y, width, height});
  Samples profile(42240), compact(2304);  // The sizes that docs/denoise.md gives.
  const Handle handle = Create(ZR_ISP_TYPE_NOISE_ESTIMATE, raw);
  Process(handle, ZR_ISP_PRC_NOISE_ESTIMATE_INIT,
          NoiseEstInitParam{.enPixelType = raw.pixelType, .nGainCount = 1});
  Process(handle, ZR_ISP_PRC_NOISE_ESTIMATE,
          NoiseEstParam{.nWidth = raw.width,
                        .nHeight = raw.height,
                        .enPixelType = raw.pixelType,
                        .pSrcBuf = raw.bytes.data(),
                        .nSrcBufLen = SizeOf(raw.bytes),
                        .pRoi = regions.data(),
                        .nRoiCount = static_cast<int32_t>(regions.size()),
                        .pNoiseProfile = profile.data(),
                        .nNoiseProfileSize = SizeOf(profile),
                        .pUSBNoiseProfile = compact.data(),
                        .nUSBNoiseProfileSize = SizeOf(compact)});
  WriteBytes(folder / kNoiseFile, profile.data(), profile.size());
}

// The CIEDE2000 difference of each pair of colours, in sRGB if `srgb`, else in linear light.
std::vector<float> ColorErrors(const Image& raw, const Samples& measured, const Samples& reference,
                               bool srgb) {
  const auto count = static_cast<int32_t>(measured.size() / 3);
  std::vector<float> errors(count);
  Process(Create(ZR_ISP_TYPE_COLOR_ERROR, raw), ZR_ISP_PRC_COLOR_ERROR,
          ColorErrorParam{measured.data(), reference.data(), count, srgb, errors.data()});
  return errors;
}

// How far, at worst, the colour along an edge of a patch strays from that of the same surface a
// little further from the edge, on either side of it.
float EdgeError(const path& folder, const Tuning& tuning, const Image& chart) {
  std::vector<ColorRegion> strips;
  for (const int offset : {0, -4, 4, -8}) {  // At the edge, then further from it.
    const std::vector<ColorRegion> some = Chart::EdgeStrips(offset);
    strips.insert(strips.end(), some.begin(), some.end());
  }
  const Samples colors = Measure(folder, tuning, chart, strips);
  const auto further = colors.begin() + static_cast<ptrdiff_t>(colors.size() / 2);
  const std::vector<float> errors =
      ColorErrors(chart, {colors.begin(), further}, {further, colors.end()}, tuning.srgb);
  return *std::max_element(errors.begin(), errors.end());
}

// In this order, the first that leaves the chart's edges as clean as they are without denoising.
// BF is the fastest, but in a mosaic it can carry colour across a strong edge (docs/denoise.md).
constexpr Denoise kDenoiseChoices[] = {{Denoise::kBf, 128},
                                       {Denoise::kSwwalsh, 128},
                                       {Denoise::kSwwalsh, 64},
                                       {Denoise::kSwwalsh, 32}};
constexpr float kNoticeable = 1;  // CIEDE2000.

// Measured through the shading correction and the sRGB curve alone, which bring the dark board to
// the brightness that it has in the picture; the colours are calibrated afterwards, through it.
Denoise ChooseDenoise(const path& folder, const Image& chart) {
  Tuning tuning{.shading = true, .srgb = true};
  const float clean = EdgeError(folder, tuning, chart);
  std::printf("colour error along the edges (CIEDE2000): %.2f without denoising", clean);
  for (const Denoise& choice : kDenoiseChoices) {
    tuning.denoise = choice;
    const float error = EdgeError(folder, tuning, chart);
    std::printf(", %.2f with %s at %d", error, choice.method == Denoise::kBf ? "BF" : "SWWALSH",
                choice.correction);
    if (error <= clean + kNoticeable) break;
    tuning.denoise = {};
  }
  std::printf("\n");
  return tuning.denoise;
}

// The gains that make these colours grey.
ColorMatrix CalibrateWhiteBalance(const Image& raw, const Samples& greys) {
  return Process(Create(ZR_ISP_TYPE_WHITE_BALANCE_CALIB, raw), ZR_ISP_PRC_WHITE_BALANCE_CALIB,
                 WbCalibParam{.pMeasured = greys.data(),
                              .nPatchesNum = static_cast<int32_t>(greys.size() / 3),
                              .enCalibMethod = 1,
                              .nCalibScale = kScale})
      .stGains;
}

ColorMatrix CalibrateMatrix(const Image& raw, const Samples& measured) {
  const Samples reference = Chart::Colors();
  const std::vector<float> weights(Chart::kPatches, 1);
  Samples corrected(measured.size());
  std::vector<float> errors(Chart::kPatches);
  return Process(Create(ZR_ISP_TYPE_CCM_CALIB, raw), ZR_ISP_PRC_CCM_CALIB,
                 CcmCalibParam{.stGamma = {.enGammaType = 3},
                               .pMeasured = measured.data(),
                               .pReference = reference.data(),
                               .pWeights = weights.data(),
                               .bKeepWhiteBalance = 1,
                               .nPatchesNum = Chart::kPatches,
                               .nScale = kScale,
                               .pCorrected = corrected.data(),
                               .pErrors = errors.data()})
      .stMatrix;
}

float MeanColorError(const path& folder, const Tuning& tuning, const Image& chart) {
  const Samples measured = Measure(folder, tuning, chart, Chart::Patches());
  const std::vector<float> errors = ColorErrors(chart, measured, Chart::Colors(), true);
  return std::reduce(errors.begin(), errors.end()) / Chart::kPatches;
}

// Each step measures through those before it.
Tuning TuneFromChart(const path& folder, const Image& chart, const Image& flat) {
  const std::vector<ColorRegion> patches = Chart::Patches();
  const std::vector<ColorRegion> greys(patches.end() - Chart::kGreys, patches.end());
  CalibrateShading(folder, flat);
  MeasureNoise(folder, chart, patches);
  Tuning tuning{.shading = true, .denoise = ChooseDenoise(folder, chart)};
  tuning.gains = CalibrateWhiteBalance(chart, Measure(folder, tuning, chart, greys));
  tuning.matrix = CalibrateMatrix(chart, Measure(folder, tuning, chart, patches));
  tuning.srgb = tuning.sharpen = true;

  const float before = MeanColorError(folder, {.srgb = true}, chart);
  const float after = MeanColorError(folder, tuning, chart);
  std::printf("mean colour error (CIEDE2000): %.2f before, %.2f after\n", before, after);
  return tuning;
}

// Nothing is known of this camera, so the scene is taken to be grey on average.
Tuning TuneFromScene(const path& folder, const Image& raw) {
  const ColorRegion all{0, 0, static_cast<int32_t>(raw.width), static_cast<int32_t>(raw.height)};
  Samples mean = Measure(folder, {}, raw, {all});
  for (uint8_t& sample : mean) sample += sample == 0;  // Black has no colour to correct.
  return {.gains = CalibrateWhiteBalance(raw, mean), .srgb = true, .sharpen = true};
}

// Removes the tuning files that the configuration does not name: they are an earlier run's, and
// would seem to belong to this one. Returns the names of the configuration and the others.
std::string TidyTuningFiles(const path& folder, const Tuning& tuning) {
  std::string names = "ZrISPConfig.xml";
  for (const auto& [file, named] : {std::pair{kShadingFile, tuning.shading},
                                    {kNoiseFile, tuning.denoise.method != Denoise::kNone}}) {
    if (named) {
      names += std::string(", ") + file;
    } else {
      std::filesystem::remove(folder / file);
    }
  }
  return names;
}

void Finish(const path& folder, const Tuning& tuning, const Image& raw) {
  using Clock = std::chrono::steady_clock;
  const Handle pipeline = CreatePipeline(folder, tuning, raw);
  const std::string tuningFiles = TidyTuningFiles(folder, tuning);
  Image picture{};
  Develop(pipeline, raw, picture);

  int frames = 0;
  std::chrono::duration<double> time{};
  for (const auto start = Clock::now(); time.count() < 0.5; time = Clock::now() - start) {
    Develop(pipeline, raw, picture);
    ++frames;
  }
  std::printf("%u x %u pixels at %.0f frames a second\n", raw.width, raw.height,
              frames / time.count());

  WritePng(folder / "raw.png", raw);
  WritePng(folder / "result.png", picture);
  std::printf("wrote raw.png, result.png, %s to %s\n", tuningFiles.c_str(), folder.c_str());
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2 && argc != 6) throw std::runtime_error("give FOLDER [RAW WIDTH HEIGHT PIXELTYPE]");
  const path folder = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(folder);
  if (argc == 2) {
    const Image chart = PhotographChart();
    Finish(folder, TuneFromChart(folder, chart, PhotographFlatField()), chart);
  } else {
    const Image raw = ReadRaw(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), argv[5]);
    Finish(folder, TuneFromScene(folder, raw), raw);
  }
  return EXIT_SUCCESS;
} catch (const std::exception& failure) {
  std::fprintf(stderr, "example: %s\n", failure.what());
  return EXIT_FAILURE;
}
