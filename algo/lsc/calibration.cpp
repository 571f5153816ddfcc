// From a flat field to a gain map. Each of the four places in a 2 × 2 quad, its phase, has a grid
// of its own, in mono images too. A grid first holds the mean levels of its blocks, then their
// gains.
//
// Every division truncates on its own: stored maps were made this way.

#include <algorithm>
#include <array>

#include "algo/lsc/instance.h"
#include "algo/runtime/plane.h"

namespace zrq::lsc {
namespace {

constexpr int kPhases = 4;
constexpr uint32_t kMaxCell = UINT16_MAX;

using Levels = std::array<uint32_t, kPhases>;

class Grid {
 public:
  Grid(const Instance& instance, int phase)
      : columns(instance.across.cells),
        rows(instance.down.cells),
        cells_{instance.grids + ptrdiff_t{phase} * columns * rows, columns} {}

  uint16_t& operator()(int column, int row) const { return cells_.Row(row)[column]; }

  const int columns, rows;

 private:
  Plane<uint16_t> cells_;
};

// The rounded mean of the samples of one phase in a block, but at least 1.
template <class T>
uint16_t BlockMean(Plane<const T> block, int width, int height) {
  uint64_t sum = 0;
  for (int y = 0; y < height; y += 2) {
    for (int x = 0; x < width; x += 2) sum += block.Row(y)[x];
  }
  const uint64_t count = uint64_t{1} * width * height / kPhases;
  return static_cast<uint16_t>(std::max<uint64_t>((sum + count / 2) / count, 1));
}

template <class T>
void MeasureBlocks(const Instance& instance, const T* flat, int phase) {
  const Axis& across = instance.across;
  const Axis& down = instance.down;
  const Grid grid(instance, phase);
  const Plane<const T> blocks =
      Plane<const T>{flat, across.pixels}.At(across.offset + phase % 2, down.offset + phase / 2);
  for (int row = 1; row < grid.rows - 1; ++row) {
    for (int column = 1; column < grid.columns - 1; ++column) {
      const Plane<const T> block = blocks.At((column - 1) * across.block, (row - 1) * down.block);
      grid(column, row) = BlockMean(block, across.block, down.block);
    }
  }
}

// Carries the fall-off on into the border cells, each from the next two cells inwards.
void ExtrapolateBorder(const Grid& grid, int padCoef) {
  const auto extrapolate = [&](int column, int row, int dx, int dy, int factor) {
    const int level =
        factor * grid(column + dx, row + dy) - (factor - 1) * grid(column + 2 * dx, row + 2 * dy);
    grid(column, row) = static_cast<uint16_t>(std::clamp<int>(level, 1, kMaxCell));
  };
  const int right = grid.columns - 1;
  const int bottom = grid.rows - 1;
  // A single block has no slope.
  const int downwards = grid.rows == 3 ? 1 : padCoef;
  const int sideways = grid.columns == 3 ? 1 : padCoef;
  for (int column = 1; column < right; ++column) {
    extrapolate(column, 0, 0, 1, downwards);
    extrapolate(column, bottom, 0, -1, downwards);
  }
  for (int row = 1; row < bottom; ++row) {
    extrapolate(0, row, 1, 0, sideways);
    extrapolate(right, row, -1, 0, sideways);
  }
  extrapolate(0, 0, 1, 1, padCoef);
  extrapolate(right, 0, -1, 1, padCoef);
  extrapolate(0, bottom, 1, -1, padCoef);
  extrapolate(right, bottom, -1, -1, padCoef);
}

// The cells whose mean is the centre's level. Small blocks are noisy, so several are taken.
struct Centre {
  explicit Centre(const Instance& instance) {
    constexpr int kSmallSide = 16;
    const int width = instance.across.block;
    const int height = instance.down.block;
    const bool large =
        int64_t{width} * height >= kSmallSide * kSmallSide && std::max(width, height) > kSmallSide;
    const int manyColumns = (width + kSmallSide) / width;
    const int manyRows = (height + kSmallSide) / height;
    averaged = !large && instance.across.cells > manyColumns && instance.down.cells > manyRows;
    columns = averaged ? manyColumns : 1;
    rows = averaged ? manyRows : 1;
  }

  uint32_t LevelIn(const Grid& grid) const {
    uint32_t sum = 0;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        sum += grid((grid.columns - columns) / 2 + column, (grid.rows - rows) / 2 + row);
      }
    }
    return sum / (columns * rows);
  }

  bool averaged;
  int columns, rows;
};

uint32_t BrightestBlock(const Grid& grid) {
  uint16_t level = 0;
  for (int row = 1; row < grid.rows - 1; ++row) {
    for (int column = 1; column < grid.columns - 1; ++column) {
      level = std::max(level, grid(column, row));
    }
  }
  return level;
}

// Mono phases share one target. Bayer phases keep their ratios, so that the colours stay.
Levels ChooseTargets(const Instance& instance) {
  const Settings& settings = instance.settings;
  const Centre centre(instance);
  const bool brightest = settings.method == kMethodBrightestArea && !centre.averaged;
  Levels levels;
  for (int phase = 0; phase < kPhases; ++phase) {
    const Grid grid(instance, phase);
    levels[phase] = brightest ? BrightestBlock(grid) : centre.LevelIn(grid);
  }

  const uint32_t highest = std::ranges::max(levels);
  if (instance.format.kind == FormatInfo::Kind::kMono) {
    levels.fill(settings.method == kMethodTargetGray ? settings.targetGray : highest);
  } else if (settings.method == kMethodTargetGray) {
    constexpr int kRatioBits = 10;
    for (uint32_t& level : levels) {
      const uint32_t ratio = ((level << kRatioBits) + highest / 2) / highest;
      level = (ratio * settings.targetGray + (1 << (kRatioBits - 1))) >> kRatioBits;
    }
  } else if (brightest) {
    const BayerPhase phase = instance.format.phase;
    const int green = phase == BayerPhase::kGr || phase == BayerPhase::kGb ? 0 : 1;
    levels[green] = levels[3 - green] = std::max(levels[green], levels[3 - green]);
  }
  return levels;
}

void TurnIntoGains(const Grid& grid, uint32_t target, int fractionBits) {
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      uint16_t& cell = grid(column, row);
      cell = static_cast<uint16_t>(std::min((target << fractionBits) / cell, kMaxCell));
    }
  }
}

// Bilinear between the centres of the blocks. The four pixels of a quad share one position.
void InterpolateRow(const Instance& instance, int y, int parity, QEL_LSC_GAIN_MAP* gains) {
  const Axis& across = instance.across;
  const Grid grid(instance, y % 2 * 2 + parity);
  const uint32_t height = instance.down.block;
  const uint32_t below = height / 2 - instance.down.offset + (y & ~1);
  const int row = static_cast<int>(below / height);
  const uint32_t fy = below % height + 1;
  const auto gainIn = [&](int column) {
    return grid(column, row + 1) * fy / height + grid(column, row) * (height - fy) / height;
  };

  const uint32_t width = across.block;
  uint32_t fx = width / 2 - across.offset + 1;
  for (int column = 0, x = parity; x < across.pixels; ++column, fx -= width) {
    const uint32_t left = gainIn(column);
    const uint32_t right = gainIn(column + 1);
    for (; fx <= width && x < across.pixels; fx += 2, x += 2) {
      gains[x] = static_cast<uint16_t>((right * fx + left * (width - fx)) / width);
    }
  }
}

}  // namespace

template <class T>
void Calibrate(const Instance& instance, const T* flat, QEL_LSC_GAIN_MAP* gains) {
  for (int phase = 0; phase < kPhases; ++phase) {
    MeasureBlocks(instance, flat, phase);
    ExtrapolateBorder(Grid(instance, phase), static_cast<int>(instance.settings.padCoef));
  }
  const Levels targets = ChooseTargets(instance);
  for (int phase = 0; phase < kPhases; ++phase) {
    TurnIntoGains(Grid(instance, phase), targets[phase], instance.settings.FractionBits());
  }
  const Plane<QEL_LSC_GAIN_MAP> map{gains, instance.across.pixels};
  for (int y = 0; y < instance.down.pixels; ++y) {
    for (const int parity : {0, 1}) InterpolateRow(instance, y, parity, map.Row(y));
  }
}

template void Calibrate(const Instance&, const uint8_t*, QEL_LSC_GAIN_MAP*);
template void Calibrate(const Instance&, const uint16_t*, QEL_LSC_GAIN_MAP*);

}  // namespace zrq::lsc
