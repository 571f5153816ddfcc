/*
 * Times the box filter, noise estimation and spatial denoising at several pixel types. The box
 * filter is called directly with a thread pool of its own; the others go through handles.
 * Denoising needs a noise profile, so WriteProfile first converts a flat curve on a separate
 * handle and leaves the outcome in a file, whose path becomes a setting. All of that happens
 * before the timing.
 */
#include <opencv2/imgproc.hpp>

#include "algo/runtime/box_filter.h"
#include "bench/bench.h"
#include "src/ISPControl/Base/AlgorithmInstance.h"

namespace zrisp::bench {
namespace {

constexpr uint32_t kProfileBytes = 165632;

// No request is only a box filter, so this row calls it directly.
template <class T>
Row BoxFilter(const char* name, uint32_t pixelType, int bits) {
  // The sample type must agree with the pixel type and bits: uint8_t for 8 bits, uint16_t for 12.
  const auto make = [=](int threads) -> Job {
    const auto pool = std::make_shared<ThreadPool>();
    // The count goes in by address, and whatever the call leaves in it then sizes both the workers
    // and the buffer.
    Check(pool->CreateThreadHandle(&threads), name);
    const zrq::Workers workers{pool->get(), static_cast<uint32_t>(threads)};
    std::vector<std::byte> buffer(zrq::BoxFilterBufSize<T>(kWidth, 5, threads));
    cv::Mat frame = Frame(pixelType);
    // The workers hold the pool's bare handle, so the job keeps the pool itself alive. The clone
    // serves as a destination of the right size and type.
    return [pool, workers, buffer, frame, bits, means = frame.clone()]() mutable {
      zrq::ZrqBoxFilter<T>({{frame.ptr<T>(), kWidth}, kWidth, kHeight, 5, 5, bits},
                           {means.ptr<T>(), kWidth}, workers, buffer.data());
    };
  };
  return {name, make, OpenCv("blur", pixelType, [](const cv::Mat& in, cv::Mat& out) {
            cv::blur(in, out, {5, 5}, {-1, -1}, cv::BORDER_REFLECT);
          })};
}

// A run of one image, over and over.
Row Estimation(const char* name, uint32_t pixelType) {
  constexpr uint32_t kCompactBytes = 2304;
  const auto make = [=](int threads) -> Job {
    const std::shared_ptr<void> handle = CreateHandle(ZR_ISP_TYPE_NOISE_ESTIMATE, threads);
    NoiseEstInitParam init{.enPixelType = pixelType, .nGainCount = 1};
    // Initialised once, outside the timing; the job then repeats the estimation on the same
    // handle.
    Check(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_NOISE_ESTIMATE_INIT, &init, sizeof init), name);
    // One buffer for both results: the compact profile starts right behind the full one, at byte
    // 165632 of 167936.
    std::vector<uint8_t> profiles(kProfileBytes + kCompactBytes);
    return [=, frame = Frame(pixelType)]() mutable {
      NoiseEstParam param{.nWidth = kWidth,
                          .nHeight = kHeight,
                          .enPixelType = pixelType,
                          .pSrcBuf = frame.data,
                          .nSrcBufLen = static_cast<uint32_t>(frame.total() * frame.elemSize()),
                          .pNoiseProfile = profiles.data(),
                          .nNoiseProfileSize = kProfileBytes,
                          .pUSBNoiseProfile = &profiles[kProfileBytes],
                          .nUSBNoiseProfileSize = kCompactBytes};
      Check(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_NOISE_ESTIMATE, &param, sizeof param), name);
    };
  };
  return {name, make};
}

// A profile with that σ, on the 8-bit scale, at every gain and brightness.
std::string WriteProfile(uint32_t pixelType, uint32_t bits, int sigma) {
  // Multiplication binds before the shift, so a σ of 5 gives 80 at 8 bits, 80 << 4 = 1280 at 12
  // and 20480 at 16. Fewer than 8 bits would make the shift negative.
  const std::vector<int32_t> curves(3 * 256, 16 * sigma << (bits - 8));
  std::vector<uint8_t> profile(kProfileBytes);
  Curve2ProfileParam param{.pNoiseCurve = curves.data(),
                           .nNoiseCurveLen = static_cast<uint32_t>(4 * curves.size()),
                           .enPixelType = pixelType,
                           .nSrcDataBit = bits,
                           .nDstDataBit = bits,
                           .pDstNoiseProfile = profile.data(),
                           .nDstNoiseProfileSize = kProfileBytes};
  const std::shared_ptr<void> handle = CreateHandle(ZR_ISP_TYPE_NOISE_PROFILE_TRANS, 1);
  Check(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_CURVE_TO_PROFILE, &param, sizeof param), "profile");
  // Writes the length that the call reported, which may be less than the room it was given.
  return WriteFile("NoiseProfile.bin", profile.data(), param.nDstNoiseProfileLen);
}

// Unscoped with int32_t beneath, so that a method converts to the int32_t alternative of a
// setting's value.
enum Method : int32_t { kSwdct = 1, kSwwalsh, kBf };

Row Denoising(const char* name, Method method, uint32_t pixelType, uint32_t bits) {
  constexpr int kSigma = 5;
  // Left as a function so that the profile is made when the settings are applied, with main's
  // folder in place and only for a row that is run.
  const std::function profile = [=] { return WriteProfile(pixelType, bits, kSigma); };
  return {name,
          ImageRequest(ZR_ISP_TYPE_SPATIAL_DENOISE, pixelType,
                       {{"DenoiseMethod", method}, {"NoiseProfile", profile}}),
          OpenCv("bilateral 5x5 of Mono8", ZR_PIXEL_MONO8, [](const cv::Mat& in, cv::Mat& out) {
            // The same σ of 5 steers the peer: levels about 15 apart still blend. It filters Mono8
            // whatever the row's type, so the ratios of deeper or coloured rows include that
            // difference in data.
            cv::bilateralFilter(in, out, 5, 3 * kSigma, 2);
          })};
}

const Rows kRows = {
    BoxFilter<uint8_t>("Box filter 5x5, 8 bits", ZR_PIXEL_MONO8, 8),
    BoxFilter<uint16_t>("Box filter 5x5, 12 bits", ZR_PIXEL_MONO12, 12),
    Estimation("Noise estimation, Bayer8", ZR_PIXEL_BAYER_RG8),
    Estimation("Noise estimation, Bayer12", ZR_PIXEL_BAYER_RG12),
    Estimation("Noise estimation, Mono8", ZR_PIXEL_MONO8),
    Estimation("Noise estimation, Mono12", ZR_PIXEL_MONO12),
    Estimation("Noise estimation, RGB8", ZR_PIXEL_RGB8),
    Denoising("Denoise BF, Mono8", kBf, ZR_PIXEL_MONO8, 8),
    Denoising("Denoise BF, Mono12", kBf, ZR_PIXEL_MONO12, 12),
    Denoising("Denoise BF, Mono16", kBf, ZR_PIXEL_MONO16, 16),
    Denoising("Denoise BF, Bayer8", kBf, ZR_PIXEL_BAYER_RG8, 8),
    Denoising("Denoise BF, Bayer12", kBf, ZR_PIXEL_BAYER_RG12, 12),
    Denoising("Denoise BF, Bayer16", kBf, ZR_PIXEL_BAYER_RG16, 16),
    Denoising("Denoise BF, RGB8", kBf, ZR_PIXEL_RGB8, 8),
    Denoising("Denoise SWWALSH, Bayer8", kSwwalsh, ZR_PIXEL_BAYER_RG8, 8),
    Denoising("Denoise SWWALSH, Bayer12", kSwwalsh, ZR_PIXEL_BAYER_RG12, 12),
    Denoising("Denoise SWWALSH, Bayer16", kSwwalsh, ZR_PIXEL_BAYER_RG16, 16),
    Denoising("Denoise SWDCT, Mono8", kSwdct, ZR_PIXEL_MONO8, 8),
    Denoising("Denoise SWDCT, Mono12", kSwdct, ZR_PIXEL_MONO12, 12),
    Denoising("Denoise SWDCT, RGB8", kSwdct, ZR_PIXEL_RGB8, 8),
};

}  // namespace
}  // namespace zrisp::bench
