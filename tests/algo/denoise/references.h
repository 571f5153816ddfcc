// The spatial filters, written down plainly, a pixel or a block at a time.

#pragma once

#include <array>
#include <cstdint>

#include "tests/algo/denoise/profiles.h"
#include "tests/support/picture.h"

namespace zrisp::test {

// One table of 256 entries for each channel.
using Tables = std::vector<Words>;

// Luma first, then chroma. They are in 128ths, but for SWDCT in hundredths.
struct Tuning {
  std::array<int, 2> correction, strength;
  int sharpen = 0;
};

Picture BfMonoReference(const Picture& image, const Words& table, Tuning tuning, bool sse42);
Picture BfBayerReference(const Picture& image, const Words& table, Tuning tuning);
Picture BfRgbReference(const Picture& image, const Tables& tables, Tuning tuning,
                       zrq::denoise::RgbSpace space = zrq::denoise::kSpaceOpponent);
Picture SwwalshReference(const Picture& image, const Words& table, Tuning tuning);

// In double precision, with the transform as it is defined.
Picture SwdctReference(const Picture& image, const Tables& tables, Tuning tuning, bool pilot = true,
                       zrq::denoise::RgbSpace space = zrq::denoise::kSpaceOpponent);

}  // namespace zrisp::test
