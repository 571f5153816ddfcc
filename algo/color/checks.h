// What the entries check their requests with.

#pragma once

#include <algorithm>
#include <cfloat>
#include <initializer_list>

#include "algo/color/color.h"

namespace zrq::color {

// A condition, and the code for a request that does not meet it.
struct Check {
  bool passed;
  ZRQ_STATUS otherwise;
};

inline ZRQ_STATUS FirstFailure(std::initializer_list<Check> checks) {
  const auto* failed = std::ranges::find(checks, false, &Check::passed);
  return failed == checks.end() ? kOk : failed->otherwise;
}

// What a source's format says. Any other than those of one or three colours is none of these.
class Layout {
 public:
  explicit Layout(const ZRQ_IMAGE& source)
      : format_(DescribeFormat(source.format).value_or(FormatInfo{Kind::kBayer})) {}

  bool IsMono() const { return format_.kind == Kind::kMono; }
  bool IsRgb() const { return format_.channels == 3; }
  bool IsRgb8() const { return IsRgb() && format_.bits == 8; }
  bool IsPacked() const { return IsRgb() && format_.kind == Kind::kPacked; }
  bool IsPackedRgb8() const { return IsPacked() && IsRgb8(); }

  bool HasPlanes(const ZRQ_IMAGE& image) const {
    return image.plane[0] && (format_.kind != Kind::kPlanar || (image.plane[1] && image.plane[2]));
  }

  bool HasPackedRows(const ZRQ_IMAGE& image) const {
    return static_cast<uint32_t>(image.step[0]) == (IsPacked() ? 3u : 1u) * image.width;
  }

 private:
  using Kind = FormatInfo::Kind;

  FormatInfo format_;
};

// Whether a gamma has what its type needs.
inline bool HasCurve(const ZRQ_COLOR_GAMMA& gamma) {
  return gamma.type != kGammaCurve || gamma.curve;
}
inline bool HasExponent(const ZRQ_COLOR_GAMMA& gamma) {
  return gamma.type != kGammaValue || (gamma.value > FLT_EPSILON && gamma.value < 4);
}

// Whether a gamma's type is one that encodes linear light.
inline bool IsEncoding(const ZRQ_COLOR_GAMMA& gamma) {
  return gamma.type >= kGammaNone && gamma.type <= kGammaSrgbEncode;
}

}  // namespace zrq::color
