#include "algo/cfa/work_layout.h"

#include <algorithm>

#include "algo/runtime/box_filter.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::cfa {
namespace {

// The planes of an image with a border, for samples of 16 bits.
struct Padded {
  Padded(int64_t imageWidth, int64_t imageHeight, int border)
      : width(imageWidth + 2 * border), height(imageHeight + 2 * border) {}

  uint64_t Samples() const { return PlaneBytes(width, height, 2); }
  uint64_t RedAndBlue() const { return PlaneBytes(width, height, 4); }
  // The scratch of smoothing, or of denoising on one thread.
  uint64_t Scratch() const { return Samples() + 4 * kMemAlignment; }

  int64_t width, height;
};

}  // namespace

uint64_t ZrqCfaWorkSizeH(int64_t width, int64_t height) {
  // Green, the mosaic before and after smoothing, and two planes for that step.
  const Padded planes(width, height, 4);
  return 5 * planes.Samples() + planes.RedAndBlue();
}

uint64_t ZrqCfaWorkSizeNh(uint32_t threads, int64_t width, int64_t height) {
  constexpr int kNoiseWindow = 5;
  const Padded planes(width, height, 8);
  const uint64_t rowBuffer = PlaneBytes(planes.width, std::max(threads, 1u), 4);
  const uint64_t denoising =
      planes.Samples() + planes.Scratch() +
      PlaneBytes(planes.width + kNoiseWindow - 1, planes.height + kNoiseWindow - 1, 1) +
      ZrqBoxFilterU8GetBufSize(planes.width, kNoiseWindow, threads);
  return 3 * planes.Samples() + planes.RedAndBlue() + 2 * rowBuffer + denoising;
}

uint64_t ZrqCfaWorkSizeBilinear(int64_t width, int64_t height) {
  return Padded(width, height, 0).Samples();
}

uint64_t ZrqCfaWorkSizeAmaze(int64_t width, int64_t height) {
  const Padded planes(width, height, 8);
  const uint64_t lowerTiers =
      2 * planes.Samples() + planes.RedAndBlue() + kAmazeTileBytes + planes.Scratch();

  // The AVX2 tier has a wider border, one row more of the mosaic, and fewer tile buffers.
  constexpr uint64_t kAvx2TileBytes = 1467392;
  const Padded wider(width, height, 10);
  const uint64_t avx2 = PlaneBytes(wider.width, wider.height + 1, 2) + wider.Samples() +
                        wider.RedAndBlue() + kAvx2TileBytes + wider.Scratch();
  return std::max(lowerTiers, avx2);
}

uint64_t WorkAreaBytes(uint32_t threads, int64_t width, int64_t height) {
  return std::max({ZrqCfaWorkSizeH(width, height), ZrqCfaWorkSizeNh(threads, width, height),
                   ZrqCfaWorkSizeBilinear(width, height), ZrqCfaWorkSizeAmaze(width, height)});
}

}  // namespace zrq::cfa
