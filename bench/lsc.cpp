/*
 * Sets up the benchmark rows for shading correction with a uniform gain map, and for calibrating a
 * gain map from a frame.
 */
#include <vector>

#include "bench/bench.h"

namespace zrisp::bench {
namespace {

std::string GainMap() {
  const std::vector<uint16_t> gains(kWidth * kHeight, 600);
  return WriteFile("LSCCalib.bin", gains.data(), gains.size() * sizeof gains[0]);
}

// The job owns its handle, frame and gain buffer, so repeated calls reuse them. It is mutable
// because the library writes into `gains`.
Job Calibration(int threads) {
  return [handle = CreateHandle(ZR_ISP_TYPE_LSC_CALIB, threads), flat = Frame(ZR_PIXEL_MONO8),
          gains = std::vector<uint16_t>(kWidth * kHeight)]() mutable {
    // The buffer sizes are in bytes: one per Mono8 pixel, two per gain.
    LscCalibParam request{kWidth,
                          kHeight,
                          ZR_PIXEL_MONO8,
                          flat.data,
                          kWidth * kHeight,
                          gains.data(),
                          2 * kWidth * kHeight,
                          0,
                          11,
                          8};
    Check(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_LSC_CALIB, &request, sizeof request), "LSCCalib");
  };
}

const Rows kRows = {
    {"LSC, Mono8", ImageRequest(ZR_ISP_TYPE_LSC, ZR_PIXEL_MONO8, {{"LSCCalib", GainMap}}),
     CopyOfRgb8()},
    {"LSCCalib, Mono8", Calibration},
};

}  // namespace
}  // namespace zrisp::bench
