// Local contrast enhancement. A bilateral filter gives each pixel a base brightness, which chooses
// its tone curve; the detail is added back with a gain, and the result is blended with the source.
// Colour images are enhanced in their luma, and their channels scaled with it.

#pragma once

#include <array>
#include <cstdint>

#include "algo/enhance/core.h"
#include "algo/enhance/lce/tables.h"

namespace zrq::enhance {

// Bytes that a handle reserves. A request touches only the padded plane, about a quarter of them.
uint64_t ZrqLceGetScratchSize(int width, int height);

struct Lce {
  const Settings& settings;
  const ZrqLceTableBlock& tables;
  Run run;
};

// Words hold 12 bits; what is above 4095 is read as 4095.
template <class T>
void ZrqLceMono(const PlanePair<T>& region, const Lce& lce);
void ZrqLceRgbPacked(const PlanePair<uint8_t>& region, const Lce& lce);
void ZrqLceRgbPlanar(const std::array<PlanePair<uint8_t>, 3>& planes, const Lce& lce);

}  // namespace zrq::enhance
