// ChromaDenoise. Each pixel depends on those before it, so it has neither vectors nor threads.

#include <algorithm>
#include <array>

#include "algo/color/fringe/steps.h"

namespace zrq::color {
namespace {

// Over the window around the origin of both planes.
int MedianDifference(Plane<const uint8_t> channel, Plane<const uint8_t> green, int radius) {
  std::array<uint16_t, 2 * 255 + 1> histogram{};
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) ++histogram[255 + channel.Row(y)[x] - green.Row(y)[x]];
  }
  const int side = 2 * radius + 1;
  int median = -256;
  for (int seen = 0; seen <= side * side / 2;) seen += histogram[255 + ++median];
  return median;
}

}  // namespace

void ZrqColorPfChromaDenoise(const Planes<uint8_t>& planes, int width, int kernelSize,
                             const uint8_t* mask) {
  for (int x = 0; x < width; ++x) {
    if (!mask[x]) continue;
    const uint8_t* green = planes.data[1] + x;
    for (uint8_t* sample : {planes.data[0] + x, planes.data[2] + x}) {
      const int median =
          MedianDifference({sample, planes.step}, {green, planes.step}, kernelSize / 2);
      *sample = static_cast<uint8_t>(std::clamp(*green + median, 0, 255));
    }
  }
}

}  // namespace zrq::color
