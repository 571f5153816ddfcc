// The entries that convert: a profile to another bit depth, and a curve to a profile. The new
// format is judged last, so a depth that it refuses leaves the destination partly written.

#include <cstring>

#include "algo/denoise/handle.h"
#include "algo/denoise/profile.h"

namespace zrq::denoise {
namespace {

// A profile from a curve has that curve at each of these gains.
constexpr float kCurveGains[] = {0, 5, 10, 15, 20, 25, 30};
constexpr float kUsbCurveGains[UsbProfileView::kLevels] = {0, 25};
constexpr int kCurveLevels = std::size(kCurveGains);
constexpr int kRgbCurves = 3;

template <class In>
bool AreDepthsAllowed(const In& in, bool rgb) {
  // With both depths at 8 the shift for an RGB profile or curve is 0, which leaves its entries as
  // they are.
  if (rgb) return in.nSrcDataBit == 8 && in.nDstDataBit == 8;
  return IsProfileDepth(in.nSrcDataBit) && IsProfileDepth(in.nDstDataBit);
}

// Noise is in sample units, so it scales with the depth. Towards more bits it may wrap.
struct DepthShift {
  template <class In>
  explicit DepthShift(const In& in) : moreBits(in.nDstDataBit - in.nSrcDataBit) {}

  void operator()(int32_t& entry) const {
    // From 8 to 12 bits an entry of 10 becomes 160. From 12 to 8 bits 165 becomes 10: the low bits
    // are lost, so converting there and back need not restore a table. Equal depths shift by 0.
    entry = moreBits > 0 ? entry << moreBits : entry >> -moreBits;
  }
  void operator()(NoiseTable& table) const {
    for (int32_t& entry : table) (*this)(entry);
  }
  NoiseTable Curve(const void* curve) const {
    // Works on a copy, so the caller's curve stays unchanged and may lie at any address.
    auto table = LoadUnaligned<ZrqNoiseCurve>(curve);
    (*this)(table);
    return table;
  }

  int moreBits;
};

// Stores the format at the new depth, and whatever else `change` does to the stored header.
template <class View, class Change>
ZRQ_STATUS FinishHeader(const View& view, uint32_t format, DepthShift shift, const Change& change) {
  // An RGB format has no counterpart at another depth and is kept; any other is looked up by the
  // same number of bits that the tables were shifted by.
  const std::optional<uint32_t> converted =
      IsRgb(format) ? format : ZrqProfileFormatAtDepth(format, shift.moreBits);
  if (!converted) return kErrBitDepth;
  // Reached only with a valid format, so a refused one leaves the stored header as it was.
  // `change` runs after the format is set and could still override it.
  view.StoredHeader().Update([&](auto& header) {
    header.enFormat = *converted;
    change(header);
  });
  return kOk;
}

template <class View>
ZRQ_STATUS FinishTrans(const View& view, const ZRQISP_DENOISE_PROFILETRANS_IN& in,
                       ZRQISP_DENOISE_PROFILETRANS_OUT& out) {
  // The view is of the destination, whose header is a copy of the source's, so the format passed
  // on is still the old one.
  const ZRQ_STATUS status = FinishHeader(view, view.header.enFormat, DepthShift(in), [](auto&) {});
  // The length is reported only on success. It is the source's full length, as bytes after the
  // layout's end are copied too.
  if (status == kOk) out.nDstProfileLen = in.nSrcProfileLen;
  return status;
}

// Table A and the reserved words of the values stay as they are.
void FillFromCurves(const ProfileView& view, std::span<const NoiseTable> curves) {
  // The sections lie in the order gains, values, records, lengths, table A, table B. The three
  // clears cover the gains with the used words of the values, the records with the lengths, and
  // table B to the end.
  const ProfileLayout& layout = view.layout();
  view.Clear(layout.gains, layout.values + layout.rows * sizeof(int32_t));
  view.Clear(layout.records, layout.tableA);
  view.Clear(layout.tableB, layout.size);
  // Each gain level gets the same curve, so noise read from such a profile doesn't change with the
  // gain.
  for (int level = 0; level < kCurveLevels; ++level) {
    view.Gain(level).Store(kCurveGains[level]);
    for (int channel = 0; channel < std::ssize(curves); ++channel) {
      view.Length(channel, level).Store(kNoiseBins);
      view.TableB(channel, level).Store(curves[channel]);
    }
  }
}

}  // namespace

ZRQ_STATUS ZrqDenoiseProfileTrans(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILETRANS_IN& in,
                                  ZRQISP_DENOISE_PROFILETRANS_OUT& out) {
  if (!in.pSrcProfile || !out.pDstProfile) return kErrNullPointer;
  // Two length checks are needed: the header must be there before its format can be read, and only
  // the format tells how long the whole profile has to be.
  if (in.nSrcProfileLen < sizeof(ProfileHeader)) return kErrTooShort;
  const uint32_t format = LoadUnaligned<ProfileHeader>(in.pSrcProfile).enFormat;
  if (!AreDepthsAllowed(in, IsRgb(format))) return kErrBitDepth;
  const ProfileLayout* layout = ZrqNoiseProfileLayout(format);
  if (!layout) return kErrImageFormat;
  if (in.nSrcProfileLen < layout->size) return kErrTooShort;

  // memmove lets the two profiles overlap or be the same buffer. From here on only the copy is
  // changed.
  std::memmove(out.pDstProfile, in.pSrcProfile, in.nSrcProfileLen);
  const ProfileView view(out.pDstProfile, *layout);
  const DepthShift shift(in);
  // One channel is all: an RGB profile keeps its depth.
  for (int level = 0; level < kMaxLevels; ++level) {
    // Runs over all level slots, not just those the header counts, so unused ones are shifted as
    // well.
    view.Value(0, level).Update(shift);
    view.TableA(0, level).Update(shift);
    view.TableB(0, level).Update(shift);
  }
  return FinishTrans(view, in, out);
}

ZRQ_STATUS ZrqDenoiseUsbProfileTrans(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILETRANS_IN& in,
                                     ZRQISP_DENOISE_PROFILETRANS_OUT& out) {
  if (!in.pSrcProfile || !out.pDstProfile) return kErrNullPointer;
  if (in.nSrcProfileLen < sizeof(UsbProfileHeader)) return kErrTooShort;
  // The format isn't consulted here, so the depths are held to the rule for profiles other than
  // RGB.
  if (!AreDepthsAllowed(in, false)) return kErrBitDepth;
  if (in.nSrcProfileLen < UsbProfileView::kSize) return kErrTooShort;

  std::memmove(out.pDstProfile, in.pSrcProfile, in.nSrcProfileLen);
  const UsbProfileView view(out.pDstProfile);
  // Compares addresses, so an unknown format, for which the lookup gives null, is refused by the
  // same test. The view reads the destination, so the copy has already been made when this fails.
  if (ZrqNoiseProfileLayout(view.header.enFormat) != &kMonoLayout) return kErrImageFormat;
  for (int level = 0; level < UsbProfileView::kLevels; ++level) {
    view.Table(level).Update(DepthShift(in));
  }
  return FinishTrans(view, in, out);
}

ZRQ_STATUS ZrqDenoiseCurveToProfile(ZrqDenoiseHandle&, const ZRQISP_DENOISE_CURVE2PROFILE_IN& in,
                                    ZRQISP_DENOISE_CURVE2PROFILE_OUT& out) {
  if (!out.pDstProfile) return kErrNullPointer;
  if (in.nCurveLen < sizeof(ZrqNoiseCurve)) return kErrTooShort;
  if (!AreDepthsAllowed(in, IsRgb(in.enFormat))) return kErrBitDepth;
  const DepthShift shift(in);
  const int channels = IsRgb(in.enFormat) ? kRgbCurves : 1;
  NoiseTable curves[kRgbCurves];
  for (int channel = 0; channel < channels; ++channel) {
    if (!in.pCurve[channel]) return kErrNullPointer;
    // The curves are loaded and shifted into local tables before the destination is cleared, so a
    // curve that lies inside the destination is still read whole. A missing curve is also found
    // before anything is written.
    curves[channel] = shift.Curve(in.pCurve[channel]);
  }

  std::memset(out.pDstProfile, 0, out.nDstProfileLen);
  const ProfileLayout* layout = ZrqNoiseProfileLayout(in.enFormat);
  // An unknown format is refused only after the clearing, so it leaves the destination zeroed.
  if (!layout) return kErrImageFormat;
  const ProfileView view(out.pDstProfile, *layout);
  FillFromCurves(view, std::span(curves, channels));
  return FinishHeader(view, in.enFormat, shift, [&](ProfileHeader& header) {
    // The header was zeroed with the rest, so it holds just what is set here and the format that
    // FinishHeader stores first.
    Stamp(header, kCurveLevels);
    header.nChannels = channels;
  });
}

ZRQ_STATUS ZrqDenoiseCurveToUsbProfile(ZrqDenoiseHandle&, const ZRQISP_DENOISE_CURVE2PROFILE_IN& in,
                                       ZRQISP_DENOISE_CURVE2PROFILE_OUT& out) {
  if (!out.pDstProfile || !in.pCurve[0]) return kErrNullPointer;
  if (in.nCurveLen < sizeof(ZrqNoiseCurve)) return kErrTooShort;
  if (!AreDepthsAllowed(in, false)) return kErrBitDepth;
  const DepthShift shift(in);
  // Taken before the memset for the same reason as in ZrqDenoiseCurveToProfile. Only the first
  // curve is used.
  const NoiseTable curve = shift.Curve(in.pCurve[0]);

  std::memset(out.pDstProfile, 0, out.nDstProfileLen);
  if (ZrqNoiseProfileLayout(in.enFormat) != &kMonoLayout) return kErrImageFormat;
  const UsbProfileView view(out.pDstProfile);
  view.ClearGains();
  for (int level = 0; level < UsbProfileView::kLevels; ++level) {
    view.Gain(level).Store(kUsbCurveGains[level]);
    // Both the low and the high gain get the same table, already at the new depth.
    view.Table(level).Store(curve);
  }
  return FinishHeader(view, in.enFormat, shift,
                      [](UsbProfileHeader& header) { Stamp(header, UsbProfileView::kLevels); });
}

}  // namespace zrq::denoise
