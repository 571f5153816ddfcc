/*
 * Computes the raw frames of a simulated camera, pixel by pixel. Photograph asks a scene function
 * for the linear light at each pixel and turns it into one 8-bit sample, through the site's
 * filter, the lens and the noise. The chart's regions are worked out from the same layout
 * constants as its drawing, so a change to the layout must keep ChartAt, Patches and EdgeStrips in
 * step.
 */
#include "examples/camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

using Color = std::array<double, 3>;  // Linear, from 0 to 1.

constexpr int kWidth = 720;
constexpr int kHeight = 560;

constexpr int kMargin = 24;
constexpr int kColumns = 6;
constexpr int kCellWidth = 112;
constexpr int kCellHeight = 92;
constexpr int kGap = 6;  // On each side of a patch.
constexpr int kPatchWidth = kCellWidth - 2 * kGap;
constexpr int kPatchHeight = kCellHeight - 2 * kGap;
constexpr int kStrip = 4;
// Four rows of patches end at 24 + 4 * 92 = 392, and the gap makes it 398. That leaves 138 rows
// for the strip.
constexpr int kStripTop = kMargin + Chart::kPatches / kColumns * kCellHeight + kGap;
constexpr int kStripHeight = kHeight - kMargin - kStripTop;

// clang-format off
constexpr uint8_t kColors[Chart::kPatches][3] = {
    {120, 85, 65},   {205, 160, 135}, {105, 135, 175}, {90, 115, 70},   {140, 125, 185}, {110, 195, 180},
    {220, 130, 55},  {75, 90, 175},   {200, 90, 105},  {105, 65, 120},  {160, 195, 75},  {230, 170, 60},
    {55, 70, 160},   {70, 155, 80},   {185, 60, 60},   {235, 210, 70},  {195, 85, 160},  {50, 145, 175},
    {240, 240, 240}, {205, 205, 205}, {168, 168, 168}, {130, 130, 130}, {92, 92, 92},    {56, 56, 56}};
// clang-format on

// What the red, green and blue sites see of a colour, and how much of the light reaches them.
constexpr Color kFilters[] = {{0.72, 0.22, 0.06}, {0.12, 0.74, 0.14}, {0.04, 0.26, 0.70}};
constexpr Color kCast = {0.68, 1, 0.56};

// Undoes the sRGB curve: 128 gives about 0.216. Values up to 10 fall on its straight part.
double Linear(uint8_t srgb) {
  const double value = srgb / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

Color Grey(double level) { return {level, level, level}; }

// A star of spokes, and bars that grow finer.
Color Detail(int x, int y) {
  const double radius = kStripHeight / 2.0;
  // The star fills a square at the left, and the bars start where it ends. Their period is about
  // 2000 / bars pixels: 10 at 200 pixels along.
  const double bars = std::max(x - kStripHeight, 0);
  const double phase =
      bars > 0 ? bars * bars * std::numbers::pi / 2000 : 16 * std::atan2(y - radius, x - radius);
  // Stays between 0.04 and 0.8, clear of black and white.
  return Grey(0.42 + 0.38 * std::sin(phase));
}

Color ChartAt(int x, int y) {
  const Color board = Grey(0.05);
  if (x < kMargin + kGap || x >= kWidth - kMargin - kGap) return board;
  if (y < kMargin || y >= kHeight - kMargin) return board;
  if (y >= kStripTop) return Detail(x - kMargin - kGap, y - kStripTop);
  x -= kMargin;
  y -= kMargin;
  // Adding kGap brings the end of one cell and the start of the next together, so one test finds
  // both margins. It also catches the six rows below the last patches, which would index past
  // kColors.
  if ((x + kGap) % kCellWidth < 2 * kGap || (y + kGap) % kCellHeight < 2 * kGap) return board;
  const uint8_t* srgb = kColors[y / kCellHeight * kColumns + x / kCellWidth];
  return {Linear(srgb[0]), Linear(srgb[1]), Linear(srgb[2])};
}

template <class Scene>
Image Photograph(const Scene& scene) {
  // The default seed makes each call draw the same noise.
  std::mt19937 random;
  std::normal_distribution<double> noise;
  Image raw{kWidth, kHeight, ZR_PIXEL_BAYER_RG8};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // 0 is red, 1 green and 2 blue: (0, 0) is red, (1, 0) and (0, 1) are green, and (1, 1) is
      // blue.
      const int site = x % 2 + y % 2;
      const Color color = scene(x, y), filter = kFilters[site];
      const double seen = filter[0] * color[0] + filter[1] * color[1] + filter[2] * color[2];
      // The distance from the centre in frame widths. It is about 0.63 in a corner, where the next
      // line leaves about half the light.
      const double offAxis = std::hypot(x - kWidth / 2, y - kHeight / 2) / kWidth;
      const double level = 255 * kCast[site] * seen / std::pow(1 + offAxis * offAxis, 2);
      // The noise grows with the light: its deviation is about 0.3 at level 0 and 2 at 200.
      const double noisy = level + noise(random) * std::sqrt(0.1 + level / 50);
      raw.bytes.push_back(static_cast<uint8_t>(std::clamp(std::round(noisy), 0.0, 255.0)));
    }
  }
  return raw;
}

}  // namespace

std::vector<ColorRegion> Chart::Patches() {
  std::vector<ColorRegion> patches(kPatches);
  for (int i = 0; i < kPatches; ++i) {
    // Takes the middle half of each cell, well clear of the patch's edges: the first region is 56
    // x 46 pixels at (52, 47).
    patches[i] = {kMargin + i % kColumns * kCellWidth + kCellWidth / 4,
                  kMargin + i / kColumns * kCellHeight + kCellHeight / 4, kCellWidth / 2,
                  kCellHeight / 2};
  }
  return patches;
}

// The order of the strips does not depend on the offset, so strips of two offsets can be compared
// index by index.
std::vector<ColorRegion> Chart::EdgeStrips(int offset) {
  std::vector<ColorRegion> strips;
  for (int i = 0; i < kPatches; ++i) {
    const int left = kMargin + kGap + i % kColumns * kCellWidth;
    const int top = kMargin + kGap + i / kColumns * kCellHeight;
    const int right = left + kPatchWidth, bottom = top + kPatchHeight;
    strips.push_back({left, top - offset - kStrip, kPatchWidth, kStrip});
    strips.push_back({left, bottom + offset, kPatchWidth, kStrip});
    strips.push_back({left - offset - kStrip, top, kStrip, kPatchHeight});
    strips.push_back({right + offset, top, kStrip, kPatchHeight});
  }
  return strips;
}

std::vector<uint8_t> Chart::Colors() {
  std::vector<uint8_t> colors;
  for (const auto& color : kColors) colors.insert(colors.end(), color, color + 3);
  return colors;
}

Image PhotographChart() { return Photograph(ChartAt); }

Image PhotographFlatField() {
  // Bright but not clipped: each filter's weights add up to 1, so green at the centre is about
  // 204.
  return Photograph([](int, int) { return Grey(0.8); });
}
