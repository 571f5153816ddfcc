// Noise profiles as a client sees them: words at the documented offsets.

#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "algo/denoise/denoise.h"
#include "tests/support/handle.h"
#include "tests/support/library.h"

namespace zrisp::test {

using DenoiseLibrary =
    Library<zrq::denoise::ZRQISP_DENOISE_CREATE_PARAM, zrq::denoise::ZRQISP_DENOISE_GetMemSize,
            zrq::denoise::ZRQISP_DENOISE_Create, zrq::denoise::ZRQISP_DENOISE_SetConfig,
            zrq::denoise::ZRQISP_DENOISE_Process>;

using Words = std::vector<int32_t>;

inline constexpr int32_t kRubbish = 0x5A5A5A5A;
inline int32_t Bits(float value) { return std::bit_cast<int32_t>(value); }

struct Profile {
  enum HeaderWord { kTag, kFormat = 2, kKind, kChannels, kLevels, kWidth = 18 };

  // Sizes are in bytes. Mono ends after the 20 rows of tables B, 0x5500 + 20 * 1024 = 42240. In
  // RGB each kind of table has room for 80 rows, 0x14700 + 80 * 1024 = 165632, though three
  // channels fill 60.
  explicit Profile(bool isRgb = false, int32_t fill = kRubbish)
      : rgb(isRgb), words((rgb ? 165632 : 42240) / 4, fill) {}

  // A valid profile, whose levels have these gains and these flat tables B.
  static Profile Of(uint32_t format, const std::vector<float>& gains, const Words& noise) {
    // Starts from zeros, so a test that compares whole profiles also checks the words not set
    // here. There may be at most 20 gains, since a further level would land in the next channel's
    // rows, and noise needs an entry for each gain.
    Profile profile(format == zrq::kFormatRgb8Planar || format == zrq::kFormatRgb8, 0);
    const int channels = profile.rgb ? 3 : 1;
    profile.words[kTag] = 0x111;
    profile.words[kFormat] = static_cast<int32_t>(format);
    profile.words[kKind] = 1;
    profile.words[kChannels] = channels;
    profile.words[kLevels] = static_cast<int32_t>(gains.size());
    for (int level = 0; level < std::ssize(gains); ++level) {
      profile.Gain(level) = Bits(gains[level]);
      for (int c = 0; c < channels; ++c) {
        profile.Length(c, level) = 256;
        std::fill_n(profile.TableB(c, level), 256, noise[level]);
      }
    }
    return profile;
  }

  int32_t& Gain(int level) { return words[0x100 / 4 + level]; }
  int32_t& Value(int c, int level) { return words[0x180 / 4 + 20 * c + level]; }
  int32_t* Record(int level) { return &words[(rgb ? 0x300 : 0x200) / 4 + 8 * level]; }
  int32_t& Length(int c, int level) { return words[(rgb ? 0x580 : 0x480) / 4 + 20 * c + level]; }
  int32_t* TableA(int c, int level) { return Row(rgb ? 0x700 : 0x500, c, level); }
  int32_t* TableB(int c, int level) { return Row(rgb ? 0x14700 : 0x5500, c, level); }
  // The table is a byte offset, while a row has 256 words: channel 2, level 1 is row 41.
  int32_t* Row(int table, int c, int level) { return &words[table / 4 + 256 * (20 * c + level)]; }

  void* data() { return words.data(); }
  uint32_t size() const { return static_cast<uint32_t>(4 * words.size()); }

  // Must stay ahead of words, whose size the constructor derives from it.
  bool rgb;
  Words words;
};

}  // namespace zrisp::test
