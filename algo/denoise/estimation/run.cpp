// A run of estimation: one image for each gain, each of which adds a level to the caller's profile.
// The last one sorts the levels and makes the compact profile. A refused request changes nothing.

#include <cfloat>
#include <cmath>

#include "algo/denoise/estimation/bayer_noise.h"
#include "algo/denoise/estimation/plane_noise.h"
#include "algo/denoise/gain_levels.h"
#include "algo/denoise/image_checks.h"
#include "algo/runtime/unaligned.h"

namespace zrq::denoise {
namespace {

using enum Family;

ZRQ_STATUS CheckImageAndBuffers(const ZrqDenoiseHandle& handle, Family family,
                                const ZRQ_IMAGE* image, const ZRQISP_DENOISE_NE_OUT& out) {
  // The image is passed as its own source, so its own format decides whether it needs three
  // planes. This goes first because CheckImage takes a reference, and a null image has to be
  // turned away before that.
  if (!HasPlanes(image, image, family)) return kErrImagePlane;
  const bool hasBuffers = out.pNoiseProfile && out.pUSBNoiseProfile;
  // The two families name these faults in opposite order.
  if (family == kBayer && !hasBuffers) return kErrNullPointer;
  if (const ZRQ_STATUS status = CheckImage(handle, *image, family)) return status;
  return hasBuffers ? kOk : kErrNullPointer;
}

// Up to the first rectangle that fails, read where they lie.
ZRQ_STATUS CheckRois(const ZRQISP_DENOISE_NE_IN& in) {
  // A count of zero is valid and needs no pointer: ZrqDenoiseNoiseEstFront then measures the whole
  // image.
  if (in.nRoiCount < 0) return kErrRoiCount;
  if (in.nRoiCount > 0 && !in.pRoi) return kErrNullPointer;
  const ZRQ_IMAGE& image = *in.pImage;
  for (int32_t i = 0; i < in.nRoiCount; ++i) {
    const Region roi = EntryOf(in.pRoi, i);
    // A rectangle that is wrong in both origin and size is reported for its origin.
    if (roi.x < 0 || roi.x >= image.width || roi.y < 0 || roi.y >= image.height) {
      return kErrRoiOrigin;
    }
    if (roi.width < kMinSide || roi.height < kMinSide || !roi.LiesIn(image)) return kErrRoiSize;
  }
  return kOk;
}

// Returns the number of channels.
int Measure(const ZrqDenoiseHandle& handle, Family family, const Scene& scene,
            std::array<ChannelNoise, 3>& channels) {
  const Settings& settings = handle.settings;
  // The format decides here and not the family, because kMono covers RGB images as well.
  if (IsRgb(scene.image.format)) {
    const auto space = settings.Space();
    channels = ZrqDenoiseRgbNoiseEst(scene, space, handle.scratch);
    return 3;
  }
  // This sets the first entry and leaves the other two as they were, so a caller may read no more
  // entries than the returned number.
  channels[0] = family == kBayer
                    ? ZrqDenoiseBayerNoiseEst(scene, static_cast<int>(settings.BayerNoiseThreshold))
                    : ZrqDenoiseMonoNoiseEst(scene, handle.scratch);
  return 1;
}

// Every record takes the family's own settings, and keeps the other's.
void RecordSettings(const ProfileView& profile, Family family, const Settings& settings) {
  const ZrqDenoiseGainParams current = settings.Record();
  // All kMaxLevels records are rewritten at each image, not just the one being measured, so a
  // change of settings halfway through a run reaches the earlier levels too.
  for (int level = 0; level < kMaxLevels; ++level) {
    const ZrqDenoiseGainParams stored = profile.Record(level).Load();
    // `bayer` is the source of the three Bayer fields, and `record` starts from the source of the
    // other five. For a mosaic that is current and stored, and for mono and RGB the reverse.
    const ZrqDenoiseGainParams& bayer = family == kBayer ? current : stored;
    ZrqDenoiseGainParams record = family == kBayer ? stored : current;
    record.BayerDenoiseStrength = bayer.BayerDenoiseStrength;
    record.BayerSharpenStrength = bayer.BayerSharpenStrength;
    record.BayerNoiseCorrect = bayer.BayerNoiseCorrect;
    profile.Record(level).Store(record);
  }
}

void StoreChannel(const ProfileView& profile, int channel, int level, const ChannelNoise& noise) {
  profile.Value(channel, level).Store(noise.value);
  // Each level gets the same length, which lets InterpolateChannel mix the tables of two measured
  // levels later.
  profile.Length(channel, level).Store(kNoiseBins);
  profile.TableB(channel, level).Store(noise.table);
  // Table A is updated in place. A filled bin lists its own index, so bin 37 stores 37, and a bin
  // that is not filled keeps what the buffer held.
  profile.TableA(channel, level).Update([&](NoiseTable& table) {
    for (int bin = 0; bin < kNoiseBins; ++bin) {
      if (noise.filled[bin]) table[bin] = bin;
    }
  });
}

// Runs once all levels of a run are stored. The sort takes its level and channel counts from the
// header, so both are set before it.
void Complete(ProfileView& profile, UsbProfileView& compact, int levels, int channels) {
  Stamp(profile.header, levels);
  profile.header.nChannels = channels;
  ZrqNoiseProfileSort(profile);
  // A compact profile has no room for RGB.
  if (channels > 1) return;
  Stamp(compact.header, UsbProfileView::kLevels);
  for (const int end : {0, 1}) {
    // This relies on the sort above, which puts the lowest gain at level 0 and the highest at
    // levels - 1. Five levels give 0 and 4, and a single level serves as both ends.
    const int level = end * (levels - 1);
    compact.Gain(end).Store(profile.Gain(level).Load());
    compact.Table(end).Store(profile.TableB(0, level).Load());
  }
}

template <class View>
void NoteImage(View& view, const ZRQ_IMAGE& image) {
  // The view's header is a working copy. Whatever AddLevel and Complete set in it reaches the
  // caller's buffer with the write at the end, so this has to follow them.
  view.header.enFormat = image.format;
  view.header.nWidth = image.width;
  view.header.nHeight = image.height;
  view.WriteHeaderBack();
}

// Nothing here can refuse, so every check must be over before the call. It writes to the caller's
// buffers and moves the run on.
void AddLevel(const ZrqDenoiseHandle& handle, Family family, const Scene& scene, float gain,
              ZRQISP_DENOISE_NE_OUT& out) {
  std::array<ChannelNoise, 3> noise;
  const int channels = Measure(handle, family, scene, noise);

  EstimationRun& run = handle.Run(family);
  const ProfileLayout& layout = *ZrqNoiseProfileLayout(scene.image.format);
  ProfileView profile(out.pNoiseProfile, layout);
  UsbProfileView compact(out.pUSBNoiseProfile);
  RecordSettings(profile, family, handle.settings);
  // A mosaic's first image clears from table A onwards, because StoreChannel leaves unfilled bins
  // alone. Later images must not do so, or the levels gathered so far would be lost.
  if (family == kBayer && run.nextLevel == 0) profile.Clear(layout.tableA, layout.size);
  if (channels > 1) profile.header.nChannels = channels;
  profile.Gain(run.nextLevel).Store(gain);
  for (int c = 0; c < channels; ++c) StoreChannel(profile, c, run.nextLevel, noise[c]);

  // With three levels this goes 0, 1, 2 and back to 0 after the third image. Zero at this point
  // thus means a complete run, and a further image starts over at level 0 without a new
  // initialization.
  run.nextLevel = (run.nextLevel + 1) % run.levels;
  out.out_flag = run.nextLevel == 0;
  if (out.out_flag) Complete(profile, compact, run.levels, channels);
  NoteImage(profile, scene.image);
  NoteImage(compact, scene.image);
  out.nNoiseProfileSize = layout.size;
  out.nUSBNoiseProfileSize = UsbProfileView::kSize;
}

}  // namespace

ZRQ_STATUS ZrqDenoiseNoiseEstInit(EstimationRun& run, const ZRQISP_DENOISE_NEINIT_IN& in) {
  // In double precision the difference of two floats does not pick up a float's rounding before it
  // is divided by the step.
  const double range = double{in.fGainMax} - in.fGainMin;
  if (in.fGainMin < 0 || range < 0 || in.fGainStep < 0) return kErrGainRange;
  double levels = in.nGainCount;
  // A caller's count of one or more wins over the range. Otherwise a range of 10 in steps of 2.5
  // gives 4 + 1 = 5 levels, and in steps of 3 it gives 3 + 1 = 4. A step near zero means one level
  // and avoids the division.
  if (levels < 1) levels = in.fGainStep < FLT_EPSILON ? 1 : std::trunc(range / in.fGainStep) + 1;
  // A NaN passes the comparisons above, and infinity divided by infinity makes one, hence the
  // explicit test. The limit is applied while the count is still a double, since converting one
  // that does not fit 32 bits is undefined.
  if (std::isnan(levels) || levels > kMaxLevels) return kErrLevels;
  // Assigning the whole struct also puts nextLevel back to 0, which abandons a run that was under
  // way.
  run = {.levels = static_cast<int32_t>(levels)};
  return kOk;
}

template <Family kFamily>
ZRQ_STATUS ZrqDenoiseNoiseEstChecks(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_NE_IN& in,
                                    const ZRQISP_DENOISE_NE_OUT& out) {
  if (const ZRQ_STATUS status = CheckImageAndBuffers(handle, kFamily, in.pImage, out))
    return status;
  return CheckRois(in);
}

template <Family kFamily>
ZRQ_STATUS ZrqDenoiseNoiseEstFront(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_NE_IN& in,
                                   ZRQISP_DENOISE_NE_OUT& out) {
  if (const ZRQ_STATUS status = ZrqDenoiseNoiseEstChecks<kFamily>(handle, in, out)) return status;
  // Scene holds just a span of this rectangle, so it needs a name and must live as long as the
  // scene.
  const Region whole{0, 0, in.pImage->width, in.pImage->height};
  const Scene scene{*in.pImage,
                    in.nRoiCount > 0 ? std::span(in.pRoi, in.nRoiCount) : std::span(&whole, 1),
                    handle.workers};
  // Rectangles may overlap and then count twice, so ones that pass singly can still ask for too
  // much scratch together. The mosaic estimator is given no scratch and skips this.
  if (kFamily == kMono && !MeasurementsFit(scene)) return kErrRoiSize;
  if (!IsGain(in.fGain) || std::isinf(in.fGain)) return kErrGain;
  AddLevel(handle, kFamily, scene, in.fGain, out);
  return kOk;
}

// The bodies are in this file, so callers elsewhere link to these instantiations.
template decltype(ZrqDenoiseNoiseEstChecks<kBayer>) ZrqDenoiseNoiseEstChecks<kBayer>;
template decltype(ZrqDenoiseNoiseEstChecks<kMono>) ZrqDenoiseNoiseEstChecks<kMono>;
template decltype(ZrqDenoiseNoiseEstFront<kBayer>) ZrqDenoiseNoiseEstFront<kBayer>;
template decltype(ZrqDenoiseNoiseEstFront<kMono>) ZrqDenoiseNoiseEstFront<kMono>;

}  // namespace zrq::denoise
