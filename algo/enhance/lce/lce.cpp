/*
 * Enhances local contrast in 8-bit and 16-bit mono and in 8-bit RGB, packed or planar. Each entry
 * point wraps its pixel layout in a read and a write function and passes them to Enhance. That
 * first copies the brightness into a plane with mirrored borders, then goes through the rows in
 * bands: FindBases gives the surrounding brightness of each pixel, ToneMapper turns sample and
 * base into a new value, and the write function stores it. The copy must be complete before the
 * first write, since source and destination may share memory.
 */
#include "algo/enhance/lce/lce.h"

#include <algorithm>

#include "algo/enhance/lce/bilateral.h"

namespace zrq::enhance {
namespace {

constexpr int kFusionBits = 12;
// Also the highest brightness at a shift of 4, so keptShare_ has an entry for each 12-bit sample.
// A larger shift would overrun it.
constexpr int kFusionMax = (1 << kFusionBits) - 1;

// The steps from a sample and its base to the result.
class ToneMapper {
 public:
  ToneMapper(const Lce& lce, int shift)
      : curves_(lce.tables.TmCurve),
        shift_(shift),
        max_((256 << shift) - 1),
        detailScale_(lce.settings.DetailScale),
        limitsDarkening_(lce.settings.FuseDKEnable),
        darkeningShare_(lce.settings.FuseDKCoef) {
    // The share depends on the sample alone, so it is worked out once per level. Levels are first
    // brought to 12 bits: 8-bit 100 becomes 1600.
    for (int sample = 0; sample <= max_; ++sample) {
      keptShare_[sample] = KeptShare(lce.settings, sample << (kFusionBits - 8 - shift));
    }
  }

  // Both arguments must lie in 0 to max_, as they index tables. With the default keys, sample 100
  // and an enhanced value of 130, the kept share is 2391 and the result 130 + (-30 * 2391 >> 12) =
  // 112.
  int operator()(int sample, int base) const {
    const int detail = (sample - base) * detailScale_ >> 7;
    const int enhanced = std::clamp(Tone(sample, base) + detail, 0, max_);
    // A pixel that would get darker uses the fixed share instead. At the default 3276, a fall from
    // 100 to 60 ends at 91.
    const int kept = limitsDarkening_ && enhanced < sample ? darkeningShare_ : keptShare_[sample];
    return enhanced + ((sample - enhanced) * kept >> kFusionBits);
  }

 private:
  // A parabola around FuseSP, so that mid-tones change most. In 4096ths.
  static uint16_t KeptShare(const Settings& settings, int brightness) {
    // Signed 64 bits are needed twice: the settings are unsigned, while d may be negative, and
    // 4095 * 4096 * 255 does not fit an int.
    const int64_t d = brightness - int64_t{settings.FuseSP};
    const int64_t curvature = d <= 0 ? settings.FuseWL : settings.FuseWR;
    const int64_t parabola = (d * (d + 1) * curvature + 32768) >> 16;
    // With the defaults the share is 2334 at FuseSP and 3533 at black. A slope of 0 gives 0, which
    // keeps nothing of the source. The clamp stops short of 4096.
    const int64_t share = (parabola - 2048 + settings.FuseBROffset) * settings.FuseBRSlope >> 8;
    return static_cast<uint16_t>(std::clamp<int64_t>(share, 0, kFusionMax));
  }

  // In bright surroundings the curves of the dark ones are turned around mid-grey.
  int Tone(int sample, int base) const {
    // For a byte, XOR with 255 is 255 minus the value. Base 200 and sample 210 thus read row 55,
    // column 45, and the entry found is turned back. Only rows 0 to 127 are ever read.
    const int turn = base >> shift_ < 128 ? 0 : 255;
    return (curves_[(base >> shift_) ^ turn][(sample >> shift_) ^ turn] ^ turn) << shift_;
  }

  // Points into the caller's tables, which must outlive the mapper.
  const uint8_t (*curves_)[256];
  int shift_, max_, detailScale_;
  bool limitsDarkening_;
  int darkeningShare_;
  uint16_t keptShare_[kFusionMax + 1];
};

// The brightness read(x, y) of every pixel with a mirrored border, in the work area. After this the
// source may be overwritten.
template <class Read>
Plane<const uint16_t> Pad(int width, int height, int border, Run run, const Read& read) {
  // `run` is a copy, so the plane taken here does not shrink the caller's work area.
  const int rows = height + 2 * border;
  const Plane<uint16_t> padded = run.TakePlane<uint16_t>(width + 2 * border, rows);
  // The last block of FindBases reads in full, past the end of the last row. Zeros there keep it
  // from reading unset memory.
  std::fill_n(padded.Row(rows), kBaseBlock, 0);
  ForEachBand(run.workers, rows, [&](Band band) {
    for (int y = band.begin; y < band.end; ++y) {
      const int sourceRow = Reflect(y - border, height);
      uint16_t* row = padded.Row(y) + border;
      for (int x = 0; x < width; ++x) row[x] = static_cast<uint16_t>(read(x, sourceRow));
      // Runs after the row is filled, because the borders are copied from the row itself.
      for (int k = 1; k <= border; ++k) {
        row[-k] = row[Reflect(-k, width)];
        row[width - 1 + k] = row[Reflect(width - 1 + k, width)];
      }
    }
  });
  return padded;
}

// Calls write(x, y, before, after) for each pixel. Brightness has 8 + shift bits.
template <class Read, class Write>
void Enhance(int width, int height, int shift, const Lce& lce, const Read& read,
             const Write& write) {
  // A multiple of kBaseBlock, so that full blocks fit `values`. A width of 300 gives chunks of 256
  // and 44, and the latter writes at most 64.
  constexpr int kChunk = 8 * kBaseBlock;
  // Taken from the tables, not from the WinSize key, which may have changed since they were built.
  const int border = lce.tables.winSize / 2;
  const Plane<const uint16_t> padded = Pad(width, height, border, lce.run, read);
  const auto findBases = ZRQ_TIERED(FindBases)[lce.run.tier];
  const Bilateral filter(lce.tables, shift);
  const ToneMapper map(lce, shift);
  ForEachBand(lce.run.workers, height, [&](Band band) {
    for (int y = band.begin; y < band.end; ++y) {
      for (int left = 0; left < width; left += kChunk) {
        const int count = std::min(kChunk, width - left);
        const uint16_t* samples = padded.Row(y + border) + border + left;
        uint16_t values[kChunk];
        // The border shifts the padded plane, so (left, y) in it is the top left corner of the
        // window around pixel (left, y).
        findBases(filter, padded.At(left, y), count, values);
        for (int i = 0; i < count; ++i)
          values[i] = static_cast<uint16_t>(map(samples[i], values[i]));
        for (int i = 0; i < count; ++i) write(left + i, y, samples[i], values[i]);
      }
    }
  });
}

// The samples of one channel lie kSpacing apart.
template <int kSpacing>
void EnhanceColor(const std::array<PlanePair<uint8_t>, 3>& channels, int width, const Lce& lce) {
  const auto luma = [=](int x, int y) {
    const auto at = [&](int c) { return channels[c].source.Row(y)[kSpacing * x]; };
    // Each term is rounded down, so white gives 76 + 149 + 29 = 254 and the sum stays within 8
    // bits.
    return (153 * at(0) >> 9) + (601 * at(1) >> 10) + (233 * at(2) >> 11);
  };
  const auto scale = [=](int x, int y, int before, int after) {
    for (const PlanePair<uint8_t>& channel : channels) {
      const int sample = channel.source.Row(y)[kSpacing * x];
      // Scaling all channels by one ratio keeps the hue until one is clipped: from 100 to 112, a
      // sample of 200 becomes 224 and 240 stops at 255. Brightness 0 offers no ratio, so the
      // sample stays.
      const int scaled = before == 0 ? sample : std::min(after * sample / before, 255);
      channel.destination.Row(y)[kSpacing * x] = static_cast<uint8_t>(scaled);
    }
  };
  Enhance(width, channels[0].height, 0, lce, luma, scale);
}

}  // namespace

uint64_t ZrqLceGetScratchSize(int width, int height) {
  // Reckons with the widest window, so WinSize may change without new memory.
  constexpr int64_t kBorders = kMaxWinSize - 1;
  return PlaneBytes(width + kBorders, height + kBorders, sizeof(uint16_t)) +
         3 * PlaneBytes(width, height, sizeof(uint16_t)) +
         PlaneBytes(kMaxWinSize, kMaxWinSize, sizeof(uint16_t));
}

template <class T>
void ZrqLceMono(const PlanePair<T>& region, const Lce& lce) {
  constexpr int kShift = sizeof(T) == 1 ? 0 : 4;
  // 16-bit samples are taken as 12-bit ones. The minimum in the read function holds larger values
  // at 4095, within the tables.
  Enhance(
      region.width, region.height, kShift, lce,
      [=](int x, int y) { return std::min<int>(region.source.Row(y)[x], (256 << kShift) - 1); },
      [=](int x, int y, int, int after) { region.destination.Row(y)[x] = static_cast<T>(after); });
}

// The template's body is in this source file, so other sources can link only to these two types.
template void ZrqLceMono(const PlanePair<uint8_t>&, const Lce&);
template void ZrqLceMono(const PlanePair<uint16_t>&, const Lce&);

void ZrqLceRgbPacked(const PlanePair<uint8_t>& region, const Lce& lce) {
  // Channel c starts c samples in and is then read at every third sample. The width in samples is
  // divided by 3 to give pixels.
  const auto channel = [&](int c) { return region.Part(c, 0, region.width - c, region.height); };
  EnhanceColor<3>({channel(0), channel(1), channel(2)}, region.width / 3, lce);
}

void ZrqLceRgbPlanar(const std::array<PlanePair<uint8_t>, 3>& planes, const Lce& lce) {
  EnhanceColor<1>(planes, planes[0].width, lce);
}

}  // namespace zrq::enhance
