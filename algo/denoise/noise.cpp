/*
 * Fetches the noise that a request filters against, from its curve if it has one and otherwise
 * from its profile, and caps the finished levels.
 */
#include "algo/denoise/noise.h"

#include <algorithm>

#include "algo/denoise/gain_levels.h"

namespace zrq::denoise {

ZRQ_STATUS FindNoise(const FilterRequest& request, const ZrqDenoiseGainParams& record,
                     Noise* noise) {
  if (request.curve) {
    // A curve fills channel 0 alone; the kind, length and channel count keep their defaults.
    noise->channels[0].table = *request.curve;
    return kOk;
  }
  ProfileView& view = *request.profile;
  int level = 0;
  if (const ZRQ_STATUS status =
          ZrqNoiseProfileFindOrInsertGain(view, request.gain, record, &level)) {
    return status;
  }
  noise->kind = view.header.nKind;
  noise->channelCount = std::min(view.header.nChannels, kRgbPlanes);
  for (int c = 0; c < noise->channelCount; ++c) {
    noise->channels[c] = {view.TableB(c, level).Load(), view.Length(c, level).Load(),
                          view.Value(c, level).Load()};
  }
  return kOk;
}

NoiseLevels LimitedLevels(const NoiseTable& table, uint32_t factor, Correction correction,
                          int64_t limit) {
  NoiseLevels levels = NoiseLevelsOf(table.data(), factor, correction);
  // The cap works from above only: with a limit of 100, a level of 130 becomes 100 and one of 40
  // stays.
  for (int64_t& level : levels) level = std::min(level, limit);
  return levels;
}

}  // namespace zrq::denoise
