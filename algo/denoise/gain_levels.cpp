/*
 * Keeps a profile's levels in ascending order of gain and finds or makes the level for a given
 * gain. A level's parts lie in separate sections of the profile, so sorting and inserting gather
 * them into a Level, move that, and store it again. ZrqNoiseProfileSort sets up the order that
 * PlaceGain's binary search depends on. ZrqNoiseProfileFindOrInsertGain builds on PlaceGain and,
 * for a gain between two levels, has InsertLevel interpolate a new one.
 */
#include "algo/denoise/gain_levels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

namespace zrq::denoise {
namespace {

// Everything that belongs to one gain.
struct Level {
  struct Channel {
    int32_t value;
    int32_t length;
    NoiseTable tableA, tableB;
  };

  float gain;
  ZrqDenoiseGainParams record;
  Channel channels[kMaxChannels];
};

Level LoadLevel(const ProfileView& view, int index) {
  // Channels beyond the header's count stay zero here, and StoreLevel does not write them.
  Level level{view.Gain(index).Load(), view.Record(index).Load()};
  for (int c = 0; c < view.header.nChannels; ++c) {
    level.channels[c] = {view.Value(c, index).Load(), view.Length(c, index).Load(),
                         view.TableA(c, index).Load(), view.TableB(c, index).Load()};
  }
  return level;
}

void StoreLevel(const ProfileView& view, int index, const Level& level) {
  view.Gain(index).Store(level.gain);
  view.Record(index).Store(level.record);
  for (int c = 0; c < view.header.nChannels; ++c) {
    view.Value(c, index).Store(level.channels[c].value);
    view.Length(c, index).Store(level.channels[c].length);
    view.TableA(c, index).Store(level.channels[c].tableA);
    view.TableB(c, index).Store(level.channels[c].tableB);
  }
}

void MoveLevel(const ProfileView& view, int from, int to) {
  StoreLevel(view, to, LoadLevel(view, from));
}

std::optional<int> FindMatch(std::span<const float> gains, float gain) {
  for (size_t i = 0; i < gains.size(); ++i) {
    // From 1 upwards, floats are at least FLT_EPSILON apart, so there just an equal gain matches.
    // Below 1 a close neighbour can match too.
    if (std::abs(gains[i] - gain) < FLT_EPSILON) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Entries come from a file, so neither their difference nor the result need fit 32 bits.
int32_t Interpolate(int32_t lower, int32_t upper, float weight) {
  const double start = static_cast<float>(lower);
  const double rise = static_cast<float>(int64_t{upper} - lower);
  // Adding 0.5 before the truncation rounds results that are not negative: 100 and 103 at weight
  // 0.5 give 101.5 + 0.5 = 102. The clamp keeps the conversion defined.
  return static_cast<int32_t>(
      std::clamp<double>(start + rise * weight + 0.5, INT32_MIN, INT32_MAX));
}

// Tables of different lengths are not mixed: the longer one is taken whole.
Level::Channel InterpolateChannel(const Level::Channel& lower, const Level::Channel& upper,
                                  float weight) {
  // Equal lengths must select `upper`, because InterpolateTable below reads the upper entries from
  // `between` and overwrites them.
  Level::Channel between = lower.length > upper.length ? lower : upper;
  between.value = Interpolate(lower.value, upper.value, weight);
  if (lower.length == upper.length) {
    InterpolateTable(lower.tableA, between.tableA, between.length, weight);
    InterpolateTable(lower.tableB, between.tableB, between.length, weight);
  }
  return between;
}

// Needs a level on each side of the gain and a free slot at the end.
void InsertLevel(ProfileView& view, float gain, GainPlace place) {
  const Level lower = LoadLevel(view, place.level - 1);
  const Level upper = LoadLevel(view, place.level);
  // A gain exactly halfway takes the lower level's record.
  const Level& nearer = gain - lower.gain > upper.gain - gain ? upper : lower;
  Level between{gain, nearer.record};
  for (int c = 0; c < view.header.nChannels; ++c) {
    between.channels[c] = InterpolateChannel(lower.channels[c], upper.channels[c], place.weight);
  }
  // Works from the top down so that no level is overwritten before it has moved. With five levels
  // and a place of 2, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
  for (int i = view.header.nLevels; i > place.level; --i) MoveLevel(view, i - 1, i);
  StoreLevel(view, place.level, between);
  ++view.header.nLevels;
}

}  // namespace

GainPlace PlaceGain(std::span<const float> gains, float gain) {
  using enum GainPlace::Kind;
  if (gain < gains.front()) return {kOutside, 0};
  if (gain > gains.back()) return {kOutside, static_cast<int>(gains.size()) - 1};
  if (const std::optional<int> match = FindMatch(gains, gain)) return {kMatch, *match};

  // The gain is now strictly between the first and the last, so `upper` is a real entry and has
  // one before it.
  const auto upper = std::upper_bound(gains.begin(), gains.end(), gain);
  const double lower = upper[-1];
  return {kBetween, static_cast<int>(upper - gains.begin()),
          static_cast<float>((gain - lower) / (*upper - lower + FLT_EPSILON))};
}

void InterpolateTable(const NoiseTable& lower, NoiseTable& upper, int length, float weight) {
  for (int i = 0; i < length; ++i) upper[i] = Interpolate(lower[i], upper[i], weight);
}

void ZrqNoiseProfileSort(const ProfileView& view) {
  for (int next = 1; next < view.header.nLevels; ++next) {
    const Level level = LoadLevel(view, next);
    int place = next;
    // An insertion sort: `level` is held aside while greater gains move up one slot. The strict
    // comparison stops at an equal gain, which keeps equal ones in order.
    for (; place > 0 && view.Gain(place - 1).Load() > level.gain; --place) {
      MoveLevel(view, place - 1, place);
    }
    StoreLevel(view, place, level);
  }
}

ZRQ_STATUS ZrqNoiseProfileFindOrInsertGain(ProfileView& view, float gain,
                                           const ZrqDenoiseGainParams& record, int* level) {
  using enum GainPlace::Kind;
  const std::array section = view.Gains();
  const std::span<const float> gains = std::span(section).first(view.header.nLevels);
  GainPlace place = PlaceGain(gains, gain);
  // Twenty levels leave no slot to insert into. Even a gain beyond either end is then refused,
  // whereas a profile with room answers it with its first or last level.
  if (gains.size() == kMaxLevels) {
    const std::optional<int> match = FindMatch(gains, gain);
    if (!match) return kErrProfileFull;
    place = {kMatch, *match};
  }
  // A gain outside the levels changes nothing, and an inserted level keeps its nearer neighbour's
  // record instead of `record`.
  if (place.kind == kMatch) view.Record(place.level).Store(record);
  if (place.kind == kBetween) InsertLevel(view, gain, place);
  *level = place.level;
  return kOk;
}

}  // namespace zrq::denoise
