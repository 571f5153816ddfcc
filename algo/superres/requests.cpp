// The entries of the three initialisations and the three runs.

#include <algorithm>

#include "algo/superres/handle.h"

namespace zrq::superres {
namespace {

// A band's columns are set up once for this many rows, whose source then still lies in the cache.
constexpr BandPlan kBands{.rowMultiple = 1, .maxRows = 32};

int PlanesOf(uint32_t format) { return format == kFormatRgb8Planar ? 3 : 1; }
int ChannelsOf(uint32_t format) { return format == kFormatRgb8 ? 3 : 1; }
Size SizeOf(const Region& region) { return {region.width, region.height}; }

ZRQ_STATUS CheckImage(const Handle& handle, const ZRQ_IMAGE& image) {
  if (image.format != kFormatMono8 && image.format != kFormatMono12 &&
      image.format != kFormatRgb8Planar && image.format != kFormatRgb8) {
    return kErrImageFormat;
  }
  const bool fits = std::min(image.width, image.height) >= kMinSide &&
                    image.width <= handle.maxSize.width && image.height <= handle.maxSize.height;
  return fits ? kOk : kErrImageSize;
}

// The minimum side leaves HoldInside a range to clamp to. With a side of 8 the index stays within
// 1 to 5, so the four taps reach samples 0 to 7 at most.
ZRQ_STATUS CheckRegion(ProcIn& in) {
  const bool large = std::min(in.region.width, in.region.height) >= kMinSide;
  return large && in.region.LiesIn(in.image) ? kOk : kErrRegion;
}

ZRQ_STATUS CheckInit(const Handle& handle, ProcIn& in) {
  const ZRQ_STATUS status = CheckImage(handle, in.image);
  return status != kOk ? status : CheckRegion(in);
}

// Answers with the first failure and writes nothing to `out`. Of the result only the plane
// pointers are read, as many as the source's format has, because Run fills in the result's own
// format, size and steps.
ZRQ_STATUS CheckRun(const Handle& handle, ProcIn& in, const ProcOut& out) {
  const ZRQ_IMAGE& source = in.image;
  if (const ZRQ_STATUS status = CheckImage(handle, source)) return status;
  // Steps count samples, not bytes: a row of 640 pixels must have step 640 in kFormatMono12 and
  // 1920 in kFormatRgb8. Only step[0] is tested, and RunPlanes uses it for every source plane.
  if (source.step[0] != source.width * ChannelsOf(source.format)) return kErrImageStep;
  for (int k = 0; k < PlanesOf(source.format); ++k) {
    if (!source.plane[k] || !out.image.plane[k]) return kErrImagePlane;
  }
  return CheckRegion(in);
}

// What differs between the runs, but for the arithmetic.
struct Plan {
  bool ready;
  uint32_t scale;
  Size resultSize;     // Unless the region is copied.
  bool copyKeepsStep;  // Whether a copy has the source's row step instead of packed rows.
};

void Describe(ZRQ_IMAGE& image, uint32_t format, Size size, int step) {
  image.format = format;
  image.width = size.width;
  image.height = size.height;
  std::fill_n(image.step, PlanesOf(format), step);
}

// Treats each plane as an image of its own. Planar colour passes three times as Mono8, packed
// colour once with three channels in a pixel.
template <class Pixel, class Resample>
void RunPlanes(Workers workers, ProcIn& in, const ZRQ_IMAGE& result, uint32_t scale,
               const Resample& resample) {
  using T = typename Pixel::Sample;
  const Region& region = in.region;
  for (int k = 0; k < PlanesOf(result.format); ++k) {
    const Plane<const T> plane{static_cast<const T*>(in.image.plane[k]), in.image.step[0]};
    // The source starts at the region's corner and has the region's size, so the taps are held
    // inside the region and the pixels around it have no influence on the result.
    const Job<Pixel> job{plane.At(region.x * Pixel::kChannels, region.y),
                         SizeOf(region),
                         PlaneOf<T>(result, k),
                         {result.width, result.height},
                         scale};
    if (scale == kUnitScale) {
      ZrqCopyRows<T>(job.source, job.result, region.width * Pixel::kChannels, region.height);
    } else {
      ForEachBand(workers, result.height, kBands, [&](Band band) { resample(job, band); });
    }
  }
}

// resample(job, band) is called for a Job of the format's pixel.
template <class Resample>
ZRQ_STATUS Run(const Handle& handle, ProcIn& in, ProcOut& out, const Plan& plan,
               const Resample& resample) {
  const uint32_t format = in.image.format;
  // An empty image is described, so the caller finds 0 x 0 instead of the sizes left from an
  // earlier run.
  if (!plan.ready) {
    Describe(out.image, format, {}, 0);
    return kErrNullPointer;
  }
  const bool copies = plan.scale == kUnitScale;
  // A copy keeps the region's exact size, even an odd side such as 101, while Scaled rounds down
  // to even.
  const Size size = copies ? SizeOf(in.region) : plan.resultSize;
  // When a region 100 wide is copied from a Mono8 image 640 wide, B and C put the result's rows
  // 640 samples apart, and A puts them 100 apart. The caller's planes need room to match.
  Describe(out.image, format, size,
           copies && plan.copyKeepsStep ? in.image.step[0] : size.width * ChannelsOf(format));
  switch (format) {
    case kFormatMono12:
      RunPlanes<Mono12>(handle.workers, in, out.image, plan.scale, resample);
      break;
    case kFormatRgb8: RunPlanes<Rgb8>(handle.workers, in, out.image, plan.scale, resample); break;
    // Mono8 and planar colour end here; CheckRun has turned away all other formats.
    default: RunPlanes<Mono8>(handle.workers, in, out.image, plan.scale, resample); break;
  }
  return kOk;
}

// B and C run on packed pixels only after an initialisation for them.
template <class State>
ZRQ_STATUS RunFixed(const Handle& handle, const Resampler<State>& resampler, ProcIn& in,
                    ProcOut& out, uint32_t scale, Size resultSize) {
  const bool packed = in.image.format == kFormatRgb8;
  // An initialisation for packed pixels also opens the way for the other formats, but not the
  // reverse.
  const bool ready = packed ? resampler.format == kFormatRgb8 : resampler.format != 0;
  return Run(handle, in, out, {ready, scale, resultSize, !packed},
             [&](const auto& job, Band band) { ResampleFixed(*resampler.state, job, band); });
}

}  // namespace

ZRQ_STATUS ZrqSuperResInitA(Handle& handle, ProcIn& in) {
  if (const ZRQ_STATUS status = CheckInit(handle, in)) return status;
  ZrqResamplerAInit(SizeOf(in.region), handle.settings, handle.workers, handle.tables,
                    *handle.a.state);
  handle.a.format = in.image.format;
  return kOk;
}

// B's table covers all distances in thousandths, so it takes only the settings. The region is
// checked, but its size does not enter the table.
ZRQ_STATUS ZrqSuperResInitB(Handle& handle, ProcIn& in) {
  if (const ZRQ_STATUS status = CheckInit(handle, in)) return status;
  ZrqResamplerBInit(handle.settings, *handle.b.state);
  handle.b.format = in.image.format;
  return kOk;
}

ZRQ_STATUS ZrqSuperResInitC(Handle& handle, ProcIn& in, ResamplerCDescription& description) {
  if (const ZRQ_STATUS status = CheckInit(handle, in)) return status;
  // A multiple of 10 keeps the period, 1000 / gcd(scale, 1000), at 100 or less: 1250 gives 4, and
  // 1010 gives 100. This and the next test come before the state is touched, so a refusal keeps
  // the previous initialisation.
  if (handle.settings.Scale % kPeriodicScaleStep != 0) return kErrScaleNotPeriodic;
  if (!description.records) return kErrNullPointer;
  ZRQ_RESAMPLER_C_STATE& state = *handle.c.state;
  ZrqResamplerCInit(SizeOf(in.region), handle.settings, state);
  handle.c.format = in.image.format;

  description.interMethod = static_cast<int32_t>(state.settings.InterMethod);
  description.scale = static_cast<int32_t>(state.settings.Scale);
  // The record after the period's own is for positions that fall on a sample or are held there, so
  // a period of 4 hands out 5 records.
  std::copy_n(state.records, state.period + 1, description.records);
  description.recordBytes = (state.period + 1) * sizeof(ZRQ_RESAMPLER_C_PHASE);
  description.period = state.period;
  description.height = state.result.height;
  description.width = description.step = state.result.width;
  description.firstPeriodic = state.firstPeriodic;
  return kOk;
}

ZRQ_STATUS ZrqSuperResProcessA(Handle& handle, ProcIn& in, ProcOut& out) {
  if (const ZRQ_STATUS status = CheckRun(handle, in, out)) return status;
  const uint32_t scale = handle.settings.Scale;
  // Read once here, so that the bands do not each query the processor.
  const Tier tier = CurrentTier();
  const Plan plan{handle.a.format != 0, scale, Scaled(SizeOf(in.region), scale), false};
  return Run(handle, in, out, plan, [&]<class Pixel>(const Job<Pixel>& job, Band band) {
    const auto resample = ZRQ_TIERED(ZrqResamplerA<Pixel>)[tier];
    resample(*handle.a.state, job, band);
  });
}

ZRQ_STATUS ZrqSuperResProcessB(Handle& handle, ProcIn& in, ProcOut& out) {
  if (const ZRQ_STATUS status = CheckRun(handle, in, out)) return status;
  const uint32_t scale = handle.settings.Scale;
  return RunFixed(handle, handle.b, in, out, scale, Scaled(SizeOf(in.region), scale));
}

// Scale and size are those of its initialisation, whatever has been set since.
ZRQ_STATUS ZrqSuperResProcessC(Handle& handle, ProcIn& in, ProcOut& out) {
  if (const ZRQ_STATUS status = CheckRun(handle, in, out)) return status;
  // Before the first initialisation this state is all zeros, but Run stops at `ready` before it
  // uses the scale or the size.
  const ZRQ_RESAMPLER_C_STATE& state = *handle.c.state;
  return RunFixed(handle, handle.c, in, out, state.settings.Scale, state.result);
}

}  // namespace zrq::superres
