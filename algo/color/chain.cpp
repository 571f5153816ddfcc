/*
 * Takes the pixels of an image through the chosen colour stages and writes them to a destination
 * of the same layout. ZrqColorTransform fits the matrices to the channel order of the source and
 * picks the sample type; a Chain then splits the rows into bands and each band into short runs. A
 * run is loaded into planar buffers, passes through gains, matrix and at most one colour mapping,
 * and is stored. The tone table comes last and works in place on the stored samples. A request
 * with no stage but tone skips the buffers.
 */
#include "algo/color/chain.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "algo/color/rgb_table.h"
#include "algo/runtime/sample_map.h"

namespace zrq::color {
namespace {

// The stages with their kernels, for the images of one request. Rows are packed, so a band of rows
// is one run of pixels.
template <class T>
class Chain {
 public:
  // The format of the source must be a known one, as its description is read without a check.
  // Stages and images are held by reference and must outlive the chain. For 10 bits max_ is 1023.
  Chain(const Stages& stages, const ZRQ_IMAGE& source, int bits, const ZRQ_IMAGE& destination)
      : stages_(stages),
        source_(source),
        destination_(destination),
        format_(*DescribeFormat(source.format)),
        max_((1 << bits) - 1) {
    if (stages.tone) tone_ = SampleMap<T>{stages.tone, max_};
    // tier_ has its initialiser at its declaration, so it is set before this body runs. The
    // kernels are looked up once here and not for each run.
    const auto findKernel = ZRQ_TIERED(FindMatrixKernel<T>)[tier_];
    if (stages.gains) applyGains_ = findKernel(*stages.gains);
    if (stages.matrix) applyMatrix_ = findKernel(*stages.matrix);
  }

  // Nothing in the chain changes during a run and each band has its own pixel buffer, so bands can
  // be worked on at the same time.
  void Run(Workers workers) const {
    ForEachBand(workers, source_.height, {.rowMultiple = 1}, [&](Band band) {
      const ptrdiff_t width = source_.width;
      RunPixels(band.begin * width, band.end * width);
    });
  }

 private:
  bool IsPacked() const { return format_.kind == FormatInfo::Kind::kPacked; }
  int PlaneCount() const { return IsPacked() ? 1 : format_.channels; }
  int SamplesPerPixel() const { return IsPacked() ? format_.channels : 1; }

  // Counts pixels from the start of the image, across row ends, which holds because rows have no
  // padding. With three packed channels pixel 10 begins at sample 30; in a plane it is sample 10.
  T* At(const ZRQ_IMAGE& image, int plane, ptrdiff_t pixel) const {
    return static_cast<T*>(image.plane[plane]) + pixel * SamplesPerPixel();
  }

  bool HasOnlyTone() const {
    return !stages_.gains && !stages_.matrix && !stages_.sixAxis && !stages_.cells &&
           !stages_.rgbTable && !stages_.nodes;
  }

  void RunPixels(ptrdiff_t begin, ptrdiff_t end) const {
    // This is also the way for mono images: Load and Store expect three channels.
    if (HasOnlyTone()) return MapTones(source_, begin, end - begin);
    // Shorter runs leave more of the cache to a stage that reads a large table.
    const int runLength = Pixels<T>::kCapacity / (stages_.cells || stages_.rgbTable ? 4 : 1);
    Pixels<T> pixels{.blueFirst = format_.blueFirst};
    for (ptrdiff_t first = begin; first < end; first += pixels.count) {
      // The last run takes what is left. With runs of 256, a band of 600 pixels goes as 256, 256
      // and 88.
      pixels.count = static_cast<int>(std::min<ptrdiff_t>(end - first, runLength));
      Load(first, pixels);
      if (applyGains_) applyGains_(*stages_.gains, max_, pixels);
      if (applyMatrix_) applyMatrix_(*stages_.matrix, max_, pixels);
      MapColors(pixels);
      Store(pixels, first);
      // Reads and writes the same samples of the destination, so it has to follow Store.
      if (stages_.tone) MapTones(destination_, first, pixels.count);
    }
  }

  void Load(ptrdiff_t first, Pixels<T>& pixels) const {
    if (IsPacked()) {
      return ZrqPackedToPlanar<T>(tier_, {At(source_, 0, first), 0}, pixels.AsPlanes(),
                                  pixels.count, 1);
    }
    for (int c = 0; c < 3; ++c) std::copy_n(At(source_, c, first), pixels.count, pixels.channel[c]);
  }

  // The sample type selects between the two overloads, so stages meant for the other depth are
  // ignored. The lattice of cells brings its own tier, which need not be the tier of the chain.
  void MapColors(Pixels<uint8_t>& pixels) const {
    if (stages_.sixAxis) {
      const auto adjust = ZRQ_TIERED(ZrqColorSixAxisKernel)[tier_];
      adjust(*stages_.sixAxis, pixels);
    } else if (stages_.cells) {
      const auto evaluate = ZRQ_TIERED(ZrqColorClutEval)[stages_.cells->tier];
      evaluate(*stages_.cells, pixels);
    } else if (stages_.rgbTable) {
      ZrqColorRgbTableApply(stages_.rgbTable, pixels);
    }
  }

  void MapColors(Pixels<uint16_t>& pixels) const {
    const auto interpolate = ZRQ_TIERED(ZrqColorClutEval16)[tier_];
    if (stages_.nodes) interpolate(*stages_.nodes, max_, pixels);
  }

  void Store(Pixels<T>& pixels, ptrdiff_t first) const {
    if (IsPacked()) {
      return ZrqPlanarToPacked<T>(tier_, pixels.template AsPlanes<const T>(),
                                  {At(destination_, 0, first), 0}, pixels.count, 1);
    }
    for (int c = 0; c < 3; ++c) {
      std::copy_n(pixels.channel[c], pixels.count, At(destination_, c, first));
    }
  }

  // Packed pixels are one plane with several samples to a pixel, planar ones several planes with
  // one each, so both cover the same number of samples.
  void MapTones(const ZRQ_IMAGE& from, ptrdiff_t first, size_t count) const {
    for (int i = 0; i < PlaneCount(); ++i) {
      ZrqColorGammaRun(At(from, i, first), At(destination_, i, first), count * SamplesPerPixel());
    }
  }

  // Without a table a sample is still limited to its depth.
  void ZrqColorGammaRun(const T* in, T* out, size_t count) const {
    const auto map = ZRQ_TIERED_IN(zrq, MapSamples<T>)[tier_];
    if (tone_) return map(*tone_, in, out, count);
    // A word can hold more than its depth allows: at 10 bits a sample of 1100 becomes 1023.
    const auto max = static_cast<T>(max_);
    std::transform(in, in + count, out, [max](T sample) { return std::min(sample, max); });
  }

  const Stages& stages_;
  const ZRQ_IMAGE& source_;
  const ZRQ_IMAGE& destination_;
  const FormatInfo format_;
  const int max_;
  const Tier tier_ = CurrentTier();
  std::optional<SampleMap<T>> tone_;
  MatrixKernel<T> applyGains_ = nullptr;
  MatrixKernel<T> applyMatrix_ = nullptr;
};

}  // namespace

// The stages are taken by value because the matrices may be reversed here. Pixels are loaded in
// the order they have in memory, so for blue-first sources the matrix is turned round instead of
// the pixels. Any depth but 8 is handled as words.
void ZrqColorTransform(Stages stages, const ZRQ_IMAGE& source, int bits,
                       const ZRQ_IMAGE& destination, Workers workers) {
  if (DescribeFormat(source.format)->blueFirst) {
    if (stages.gains) stages.gains->Reverse();
    if (stages.matrix) stages.matrix->Reverse();
  }
  if (bits == 8) {
    Chain<uint8_t>(stages, source, bits, destination).Run(workers);
  } else {
    Chain<uint16_t>(stages, source, bits, destination).Run(workers);
  }
}

}  // namespace zrq::color
