/*
 * Passes each pixel of a demosaiced image through a matrix, a three-dimensional colour table and a
 * tone table, and writes it back in place. The tone table is fixed before the bands start, and
 * they share it for reading. Samples are limited to the output's range before they index a table,
 * so the order of the steps matters. If a float matrix is the whole task, vector code does the
 * start of each row and the scalar loop the rest.
 */
#include "algo/cfa/color_stage.h"

#include <algorithm>
#include <cmath>

#include "algo/cfa/color_matrix.h"

namespace zrq::cfa {
namespace {

// Here and below, each conversion to float is a rounding that the result depends on.
float Reciprocal(double value) { return static_cast<float>(1 / value); }
float Power(double base, float exponent) { return static_cast<float>(std::pow(base, exponent)); }
float Lerp(double a, double b, float share) { return static_cast<float>(a + (b - a) * share); }

// Here x is a share of full scale from 0 to 1, since ToneTable divides the sample by max.
float ToneOf(const ToneCurve& tone, float x) {
  switch (tone.nToneType) {
    case kToneSrgbEncode:
      if (x <= 0.0031308f) return 12.92f * x;
      return static_cast<float>(double{1.055f} * Power(x, Reciprocal(2.4)) - 0.055f);
    case kToneSrgbDecode:
      if (x <= 0.04045f) return x * Reciprocal(12.92);
      return Power(static_cast<float>((double{x} + 0.055f) * Reciprocal(1.055)), 2.4f);
    default: return Power(x, tone.fGamma);
  }
}

// The caller's table, or one that is computed into `room`; null without a tone curve.
template <class T>
const T* ToneTable(const ToneCurve& tone, int max, T* room) {
  if (tone.nToneType == kToneNone) return nullptr;
  if (tone.nToneType == kToneTable) return static_cast<const T*>(tone.pToneTable);
  for (int i = 0; i <= max; ++i) {
    // With max 255 and a gamma of 2, entry 128 has y = 0.252, which scales to 64.25; adding a half
    // and truncating gives 64.
    const double y = ToneOf(tone, static_cast<float>(i) * Reciprocal(max));
    room[i] = static_cast<T>(TruncateToSample(y * max + 0.5, max));
  }
  return room;
}

// Trilinear: along the first sample, then the second, then the third.
Triple ZrqCfaColorLut3d(const Triple& s, const ZRQCFA_CLUT& clut, int max) {
  const int64_t n = clut.nSize;
  int64_t points[3][2];
  float shares[3];
  for (int k = 0; k < 3; ++k) {
    // The position in grid steps: with 17 points and max 255, sample 100 lies at 6.27, so between
    // points 6 and 7 with a share of 0.27.
    const float x = static_cast<float>(s[k]) * Reciprocal(max) * static_cast<float>(n - 1);
    const auto below = static_cast<int64_t>(x);
    points[k][0] = below;
    // Full scale lies on the last point, which has no neighbour above. The limit keeps the read
    // inside the table.
    points[k][1] = std::min(below + 1, n - 1);
    shares[k] = x - static_cast<float>(below);
  }

  Triple result;
  for (int k = 0; k < 3; ++k) {
    const auto line = [&](int b, int c) {
      // The first sample has the widest stride. With 17 points, its neighbours lie 289 entries
      // apart, those of the second sample 17 and those of the third 1.
      const int32_t* entries = clut.pTable + (k * n * n + points[1][b]) * n + points[2][c];
      return Lerp(entries[points[0][0] * n * n], entries[points[0][1] * n * n], shares[0]);
    };
    const auto face = [&](int c) { return Lerp(line(0, c), line(1, c), shares[1]); };
    const double value = Lerp(face(0), face(1), shares[2]);
    // The entries count in nScale, so the result is brought back to the output's scale and
    // rounded.
    result[k] = TruncateToSample(value * Reciprocal(clut.nScale) * max + 0.5, max);
  }
  return result;
}

// Reversing a matrix exchanges its red and blue rows and columns. The colour table stays as it is.
ZRQ_COLOR_CCM InSlotOrder(ZRQ_COLOR_CCM matrix, bool blueFirst) {
  if (blueFirst) {
    // Entry i moves to 8 - i: the weight of blue in red goes from M[2] to M[6], where row 2 is now
    // red and column 0 blue.
    std::ranges::reverse(matrix.M);
    std::ranges::reverse(matrix.Q);
  }
  return matrix;
}

// Without a matrix it still limits the samples, which then index tables: a method can overshoot.
Triple ApplyMatrix(const Triple& s, const ZRQ_COLOR_CCM& matrix, int max) {
  switch (matrix.nMatrixType) {
    case kMatrixFloat: return ZrqCfaColorMatrixF32(s, matrix.M, max);
    case kMatrixFixed: return ZrqCfaColorMatrixFixed(s, matrix.Q, matrix.nScale, max);
    // The samples come from unsigned types, so a lower limit is not needed.
    default: return {std::min(s[0], max), std::min(s[1], max), std::min(s[2], max)};
  }
}

template <class Pixel>
void ColorStage(const Request& request, const ZRQCFA_COLOR_IN& in) {
  using T = typename Pixel::Sample;
  const int max = request.data.OutputMax();
  const ZRQ_COLOR_CCM matrix = InSlotOrder(in.matrix, request.data.blueFirst);
  // A computed table takes max + 1 samples of the work memory, which is 128 KiB for a full 16-bit
  // output.
  const T* tone = ToneTable(in.tone, max, reinterpret_cast<T*>(request.work.data()));
  // The vector code writes finished pixels and the scalar loop skips them, so it cannot be used
  // when a table has to follow.
  const bool floatMatrixAlone = matrix.nMatrixType == kMatrixFloat && !tone && !in.clut.bEnable;
  const auto matrixBlocks = ZRQ_TIERED(ZrqCfaColorMatrixBlocks<Pixel>)[request.tier];

  ForEachBand(request.run.workers, request.height, [&](Band band) {
    for (int y = band.begin; y < band.end; ++y) {
      T* row = request.OutputRow<Pixel>(y);
      ptrdiff_t x = floatMatrixAlone ? matrixBlocks(row, request.width, matrix.M, max) : 0;
      for (; x < request.width; ++x) {
        T* pixel = row + x * Pixel::kSamples;
        Triple s = ApplyMatrix({pixel[0], pixel[1], pixel[2]}, matrix, max);
        if (in.clut.bEnable) s = ZrqCfaColorLut3d(s, in.clut, max);
        for (int k = 0; k < 3; ++k) pixel[k] = tone ? tone[s[k]] : static_cast<T>(s[k]);
      }
    }
  });
}

}  // namespace

void ZrqCfaColorStage(const Request& request, const ZRQCFA_COLOR_IN& in) {
  // With nothing enabled the image stays exactly as the method left it, without even the limit of
  // ApplyMatrix.
  if (in.matrix.nMatrixType == kMatrixNone && in.tone.nToneType == kToneNone && !in.clut.bEnable) {
    return;
  }
  const bool three = request.data.samples == 3;
  if (request.data.dataClass == DataClass::kU16) {
    return three ? ColorStage<Rgb16>(request, in) : ColorStage<Rgba16>(request, in);
  }
  return three ? ColorStage<Rgb8>(request, in) : ColorStage<Rgba8>(request, in);
}

}  // namespace zrq::cfa
