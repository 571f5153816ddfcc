/*
 * Computes the pictures that the spatial filters are expected to give, one pixel or block at a
 * time. Each reference takes the mean around a place, looks up the noise for that brightness in a
 * table, scales it by the correction and uses it to decide how much of the variation is noise; the
 * estimate is then blended with the input by the strength. The block filters add up overlapping
 * estimates in sums and weights and divide at the end. RGB pictures pass through the library's own
 * scalar colour conversion, so the filtering is modelled here and the conversion is not.
 */
#include "tests/algo/denoise/references.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <numeric>

#include "algo/denoise/color_space.h"
#include "tests/support/ray_reference.h"

namespace zrisp::test {
namespace {

using namespace zrq::denoise;

constexpr int kRays[][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Table entries are in sixteenths and corrections in 128ths. With whole, the correction is cut to
// a whole factor first: entry 160 and correction 192 give 10 * 1 = 10 instead of 1920 >> 7 = 15.
int64_t Level(int32_t entry, int correction, bool whole = false, int64_t limit = 1 << 24) {
  const int64_t noise = std::max(entry, 0) >> 4;
  return std::min(whole ? noise * (correction >> 7) : (noise * correction) >> 7, limit);
}

// The edge sample is not repeated: for size 8, -1 becomes 1 and 8 becomes 6. It reflects once, so
// i may lie at most size - 1 outside the first or last index.
int Mirror(int i, int size) { return i < 0 ? -i : i < size ? i : 2 * size - 2 - i; }

// The samples around a pixel, with a mirrored border.
auto Around(const Picture& image, int x, int y, int limit) {
  return [=, &image](int dx, int dy) {
    return std::min(image(Mirror(x + dx, image.width()), Mirror(y + dy, image.height())), limit);
  };
}

template <class Function>
Picture Like(const Picture& image, const Function& sample) {
  return Picture::Of(image.pixelType(), image.width(), image.height(),
                     [&](int x, int y, int) { return sample(x, y); });
}

int Blended(const Picture& image, int64_t input, int64_t estimate, int strength) {
  return std::min<int>((input * (128 - strength) + estimate * strength + 64) >> 7, image.max());
}

using Floats = std::vector<float>;

// filter(plane, c) replaces each plane that has a table.
template <class Function>
Picture InColourSpace(const Picture& image, RgbSpace space, size_t tables, const Function& filter) {
  const int width = image.width(), height = image.height();
  std::vector<Floats> planes(3, Floats(width * height));
  // Called anew for each conversion, because replacing a plane changes its storage and older
  // pointers would dangle.
  const auto view = [&] {
    return zrq::Planes<float>{{planes[0].data(), planes[1].data(), planes[2].data()}, width};
  };
  Picture result = image;
  const RgbRows rgb = RgbRows::Of(result.Describe());
  zrq::denoise::N_SCALAR::ZrqDenoiseFromRgb(space, rgb, view(), width, height);
  for (size_t c = 0; c < std::min<size_t>(tables, 3); ++c) planes[c] = filter(planes[c], c);
  zrq::denoise::N_SCALAR::ZrqDenoiseToRgb(space, view(), rgb, width, height);
  return result;
}

template <class At>
float FloatRays(const At& at, const Words& table, int correction, double offset) {
  float box = 0;
  for (int i = 0; i < 25; ++i) box += at(i % 5 - 2, i / 5 - 2);
  // Chroma is centred on zero, and the offset of 127.5 that callers pass for it moves it into the
  // table's range: a mean of 0 gives bin 128.
  const int bin = std::clamp(static_cast<int>(box / 25.0 + offset + 0.5), 0, 255);
  float means[8], spreads[8], weights[8];
  for (int r = 0; r < 8; ++r) {
    const auto [dx, dy] = kRays[r];
    const float c = at(0, 0), a = at(dx, dy), b = at(2 * dx, 2 * dy);
    means[r] = (c + a + b) / 3;
    spreads[r] = std::abs(c - means[r]) + std::abs(a - means[r]) + std::abs(b - means[r]);
    weights[r] = std::max(Level(table[bin], correction) - double{spreads[r]}, 0.0);
  }
  // When no ray varies less than the noise level, the flattest one counts alone. Otherwise the
  // weights would add up to zero and the division below would not give a number.
  if (std::accumulate(weights, weights + 8, 0.0f) < FLT_EPSILON) {
    weights[std::min_element(spreads, spreads + 8) - spreads] = 1;
  }
  float sum = 0;
  for (int r = 0; r < 8; ++r) sum = sum + double{means[r]} * weights[r];
  return std::floor(sum / std::accumulate(weights, weights + 8, 0.0f));
}

using WalshBlock = std::array<int64_t, 16>;

// Along the rows, then along the columns.
WalshBlock Walsh(WalshBlock block, int shift) {
  // The matrix is symmetric and its square is 4 times the identity, so the same function undoes
  // itself, up to a factor of 16 for both passes.
  constexpr int kSigns[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
  for (int pass = 0; pass < 2; ++pass) {
    WalshBlock turned{};
    for (int i = 0; i < 64; ++i) {
      // Each pass also transposes the block, so the second one works on the columns and restores
      // the orientation.
      turned[i % 16] += kSigns[i % 16 / 4][i / 16] * block[i % 4 * 4 + i / 16];
    }
    for (int k = 0; k < 16; ++k) block[k] = turned[k] >> shift;
  }
  return block;
}

// Returns the block's weight.
int CoreAndSharpen(WalshBlock& block, int64_t threshold, int sharpen) {
  // Coefficients whose row and column add up to 4 or more have factor 1 and so a lower threshold.
  // kShifts is indexed by the survivors, which include the untouched first coefficient, so a block
  // left with 1 weighs 16 and one with 11 or more weighs 1.
  constexpr int kFactors[] = {0, 2, 2, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 1, 1, 1};
  constexpr int kShifts[] = {4, 4, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
  int survivors = 16;
  for (int k = 1; k < 16; ++k) {
    // For t = 160, h is 80, a is 10 and e is 20: a coefficient below 90 in size is dropped, below
    // 110 it is divided by 8, below 130 by 4, below 160 by 2, and from 160 on it is not reduced.
    const int64_t t = kFactors[k] * threshold, h = t >> 1, a = t >> 4, e = t >> 3;
    const int64_t d = std::max<int64_t>(std::abs(block[k]) - h, 0);
    const int shift = d < a + e ? 3 : d < a + 2 * e ? 2 : d < h ? 1 : 0;
    block[k] = d < a ? 0 : ((block[k] >> shift) * (16 + sharpen)) >> 4;
    survivors -= d < a;
  }
  return 1 << kShifts[survivors];
}

using DctBlock = std::array<double, 64>;

DctBlock Dct(DctBlock block, bool inverse) {
  static const DctBlock kBasis = [] {
    DctBlock basis;
    for (int i = 0; i < 64; ++i) {
      basis[i] =
          std::cos((i % 8 * 2 + 1) * (i / 8) * std::numbers::pi / 16) / std::sqrt(i < 8 ? 8 : 4);
    }
    return basis;
  }();
  for (int pass = 0; pass < 2; ++pass) {
    DctBlock turned{};
    for (int k = 0; k < 64; ++k) {
      for (int i = 0; i < 8; ++i) {
        // The basis is orthonormal, so its transpose is the inverse. As in Walsh, each pass
        // transposes the block.
        turned[k] += kBasis[inverse ? 8 * i + k / 8 : k / 8 * 8 + i] * block[k % 8 * 8 + i];
      }
    }
    block = turned;
  }
  return block;
}

struct DctPlane {
  // The hard threshold, or with a pilot the Wiener filter.
  Floats Stage(const Floats* pilot, double sharpen) const {
    std::vector<double> sums(input.size()), weights(input.size());
    // The bounds leave out the last position: with a width of 16, x ends at 6 and columns 14 and
    // 15 get no estimate. They keep the input, as does a whole picture of 8 pixels or fewer in
    // either direction.
    for (int y = 0; y < std::ssize(input) / width - 8; y += 2) {
      for (int x = 0; x < width - 8; x += 2) {
        const auto place = [&](int k) { return (y + k / 8) * width + x + k % 8; };
        DctBlock block, guide;
        for (int k = 0; k < 64; ++k) {
          block[k] = input[place(k)];
          guide[k] = pilot ? (*pilot)[place(k)] : 0;
        }
        const double mean = std::accumulate(block.begin(), block.end(), 0.0) / 64;
        const int bin = static_cast<int>(mean + offset + 0.5) >> (bits - 8);
        const int32_t entry = table[std::clamp<int>(bin, 0, table.size() - 1)];
        const double sigma = std::max(entry, 0) / 16.0 * correction / 100;
        block = Dct(block, false);
        if (pilot) guide = Dct(guide, false);
        double kept = pilot ? 0 : 1;
        for (int k = 1; k < 64; ++k) {
          const double power = guide[k] * guide[k];
          // Without FLT_EPSILON, no noise and no power would divide zero by zero.
          const double gain = pilot ? power / (sigma * sigma + power + FLT_EPSILON)
                                    : std::abs(block[k]) > 2.4976637 * sigma;
          block[k] *= gain * sharpen;
          kept += gain;
        }
        block = Dct(block, true);
        const double weight = 1 / std::max(kept, 1.0);
        for (int k = 0; k < 64; ++k) {
          sums[place(k)] += weight * block[k];
          weights[place(k)] += weight;
        }
      }
    }
    Floats means = input;
    for (size_t i = 0; i < means.size(); ++i) {
      if (weights[i] > 0) means[i] = sums[i] / weights[i];
    }
    return means;
  }

  Floats Filtered(bool withPilot, int sharpen, int strength) const {
    const Floats pilot = withPilot ? Stage(nullptr, 1) : Floats();
    Floats result = Stage(withPilot ? &pilot : nullptr, sharpen / 100.0);
    for (size_t i = 0; i < result.size(); ++i) {
      result[i] = std::lerp<double>(input[i], result[i], strength / 100.0);
    }
    return result;
  }

  const Floats& input;
  int width, bits;
  const Words& table;
  int correction;
  double offset;
};

}  // namespace

Picture BfMonoReference(const Picture& image, const Words& table, Tuning tuning, bool sse42) {
  // At 8 and 12 bits the SSE4.2 result differs: the correction is cut to a whole factor, samples
  // are capped at the picture's maximum, flattestRay is off, and for 8 bits the level is at most
  // 65535.
  const bool whole = sse42 && (image.bits() == 8 || image.bits() == 12);
  const int64_t limit = whole && image.bits() == 8 ? 65535 : 1 << 24;
  const auto level = [&](int bin) { return Level(table[bin], tuning.correction[0], whole, limit); };
  return Like(image, [&](int x, int y) {
    return RayFiltered(
        Around(image, x, y, whole ? image.max() : 65535), level,
        {.bits = image.bits(), .strength = tuning.strength[0], .flattestRay = !whole});
  });
}

Picture BfBayerReference(const Picture& image, const Words& table, Tuning tuning) {
  const bool deepest = image.bits() == 16;
  const int phase = image.Describe().format % 4;  // GR, RG, BG, GB
  return Like(image, [&](int x, int y) {
    const auto at = Around(image, x, y, image.max());
    int box = 0;
    for (int i = 0; i < 25; ++i) box += at(i % 5 - 2, i / 5 - 2);
    // 41 / 1024 stands for 1 / 25 and comes out slightly high: a white 12-bit area gives 102375 *
    // 41 >> 14 = 256, hence the cap.
    const int32_t entry = table[std::min((box * 41) >> (image.bits() + 2), 255)];
    const int64_t level = Level(entry, tuning.correction[0], !deepest, deepest ? 1 << 24 : 65535);
    const bool green = (x + y + (phase == 1 || phase == 2)) % 2 == 0;
    int64_t sum = 0, weights = 0;
    for (const auto& ray : kRays) {
      const auto g = [&](int t) { return at(t * ray[0], t * ray[1]); };
      // Takes four samples of the pixel's own colour. Diagonal neighbours of a green pixel are
      // green at every step; elsewhere the odd steps hit another colour, so the even ones from -2
      // to 4 are used.
      const int others = green && ray[0] * ray[1] != 0 ? g(1) + g(3) : g(-2) + g(4);
      const int64_t weight =
          std::max<int64_t>(level - std::abs(g(0) - g(2)) - std::abs(g(1) - g(3)), 0);
      sum += weight * ((g(0) + g(2) + others) >> 2);
      weights += weight;
    }
    const int64_t mean = weights == 0 ? at(0, 0)
                         : deepest    ? sum / weights
                                      : static_cast<int64_t>(static_cast<float>(sum) / weights);
    return Blended(image, at(0, 0), mean, tuning.strength[0]);
  });
}

Picture BfRgbReference(const Picture& image, const Tables& tables, Tuning tuning, RgbSpace space) {
  const int width = image.width(), height = image.height();
  return InColourSpace(image, space, tables.size(), [&](const Floats& plane, size_t c) {
    const double strength = tuning.strength[c > 0];
    Floats result(plane.size());
    for (int i = 0; i < width * height; ++i) {
      const auto at = [&](int dx, int dy) {
        return plane[Mirror(i / width + dy, height) * width + Mirror(i % width + dx, width)];
      };
      const float mean = FloatRays(at, tables[c], tuning.correction[c > 0], c > 0 ? 127.5 : 0);
      result[i] = (strength * mean + (128 - strength) * plane[i]) / 128;
    }
    return result;
  });
}

Picture SwwalshReference(const Picture& image, const Words& table, Tuning tuning) {
  const int width = image.width();
  const bool bytes = image.bits() == 8;
  std::vector<int64_t> sums(width * image.height()), weights(sums);
  for (int y = 0; y < image.height() - 8; ++y) {
    for (int x = 0; x < width - 8; ++x) {
      int box = 0;
      for (int i = 0; i < 25; ++i) box += image(x + i % 5, y + i / 5);
      const int32_t entry = table[std::min((box / 25) >> (image.bits() - 8), 255)];
      WalshBlock block;
      for (int k = 0; k < 16; ++k) block[k] = image(x + k % 4 * 2, y + k / 4 * 2);
      // Bytes keep full precision and drop the factor of 16 after the inverse; deeper samples drop
      // it in the forward transform, 2 bits a pass.
      block = Walsh(block, bytes ? 0 : 2);
      const int weight = CoreAndSharpen(block, Level(entry, tuning.correction[0]), tuning.sharpen);
      block = Walsh(block, 0);
      for (int k = 0; k < 16; ++k) {
        const int place = (y + k / 4 * 2) * width + x + k % 4 * 2;
        sums[place] += weight * std::clamp<int64_t>(block[k] >> (bytes ? 4 : 0), 0, image.max());
        weights[place] += weight;
      }
    }
  }
  return Like(image, [&](int x, int y) {
    const int i = y * width + x;
    return Blended(image, image(x, y), weights[i] > 0 ? sums[i] / weights[i] : image(x, y),
                   tuning.strength[0]);
  });
}

Picture SwdctReference(const Picture& image, const Tables& tables, Tuning tuning, bool pilot,
                       RgbSpace space) {
  const int width = image.width();
  const bool mono = image.channels() == 1;
  const auto filter = [&](const Floats& input, size_t c) {
    const DctPlane plane{
        input, width, image.bits(), tables[c], tuning.correction[c > 0], c > 0 ? 127.5 : 0};
    // A sharpen value of 100 leaves the coefficients as they are: chroma is not sharpened, nor is
    // the luma of a colour picture without a pilot.
    return plane.Filtered(pilot, mono || (c == 0 && pilot) ? tuning.sharpen : 100,
                          tuning.strength[c > 0]);
  };
  if (!mono) return InColourSpace(image, space, tables.size(), filter);
  Floats plane(width * image.height());
  for (int i = 0; i < std::ssize(plane); ++i) plane[i] = image(i % width, i / width);
  plane = filter(plane, 0);
  return Like(image,
              [&](int x, int y) { return std::clamp<int>(plane[y * width + x], 0, image.max()); });
}

}  // namespace zrisp::test
