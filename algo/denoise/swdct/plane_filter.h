// One plane of a tile on its way through both stages, two rows at a time.

#pragma once

#include <algorithm>
#include <array>

#include "algo/denoise/swdct/blocks.h"

namespace zrq::denoise::swdct {

// How far a stage looks above and to the left of an even row and column, and how many rows its
// result lags behind its input.
inline constexpr int kReach = kSide - kPitch;
inline constexpr int kLag = 2 * kReach;  // Of both stages.

struct PlaneRule {
  SigmaTable sigmas;
  bool filtered;  // If not, the result is the input.
  bool pilot;
  float sharpen;  // In the last stage.
  float share;    // Of the estimate in the result.
};

// Rows are counted as in the image.
struct Tile {
  // The first row to put in.
  int FirstRow() const { return std::max(begin - kLag, 0); }

  int blocks;     // In a row.
  int blockRows;  // Blocks start in the even rows before this one.
  int begin;      // The first row whose result is wanted. It is even.
};

class PlaneFilter {
 public:
  // The rule must outlive the filter.
  PlaneFilter(const PlaneRule& rule, Tile tile, Tier tier)
      : rule_(rule), tile_(tile), tier_(tier) {}

  // Where row y is to be put.
  float* Input(int y) { return input_[y % kInputRows].at; }

  // Takes the rows y and y + 1, for every even y from the first row on. Below the image they need
  // not be put in. After that, Result(0) and Result(1) are the rows from y - kLag on, if wanted.
  void Advance(int y);

  float* Result(int row) { return means_[row].at; }

 private:
  static constexpr int kInputRows = kLag + kPitch;

  // The sums of the rows that a row of blocks covers.
  using SumRing = std::array<Sums, kOverlap>;

  // Each for the pair of rows from y on.
  void Transform(int y);
  void MakePilot(int y);
  void MakeResult(int y);
  void FinishRows(SumRing& ring, int y);
  void Blend(int y);

  const PlaneRule& rule_;
  Tile tile_;
  Tier tier_;
  SampleRow input_[kInputRows] = {};
  std::array<Spectra, kInputRows> noisy_;
  std::array<Spectra, kSide> pilot_;
  BlockRow sigmas_[kOverlap];
  Estimates estimates_ = {};
  SumRing pilotSums_ = {}, resultSums_ = {};
  SampleRow means_[kPitch] = {};
};

}  // namespace zrq::denoise::swdct
