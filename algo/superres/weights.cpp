// Each formula is evaluated in double precision and rounded once; every named value is a float.

#include "algo/superres/weights.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "algo/superres/superres.h"

namespace zrq::superres {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPiAsFloat = std::numbers::pi_v<float>;
// No kernel reaches this far.
constexpr double kSupport = 2;

float Round(double value) { return static_cast<float>(value); }
double Sin(double angle) { return Round(std::sin(double{Round(angle)})); }
double Cos(double angle) { return Round(std::cos(double{Round(angle)})); }

// The two pieces meet at d = 1 with value 0, and the outer one returns to 0 at d = 2, so a
// position that falls on a sample takes nothing from its neighbours.
float Cubic(double t) {
  const double d = std::abs(t);
  const double square = Round(d * d);
  const double cube = Round(square * d);
  return Round(d < 1 ? 1.5 * cube - 2.5 * square + 1 : -0.5 * cube + 2.5 * square - 4 * d + 2);
}

float Lanczos(double t) {
  // It makes the quotient 1 at t = 0.
  constexpr double kEpsilon = std::numeric_limits<float>::epsilon();
  // With u = πt, 2 sin(u) sin(u / 2) / u² is the product of sin(u) / u and sin(u / 2) / (u / 2),
  // so one division serves both factors.
  const double u = Round(kPiAsFloat * t);
  return Round(2 * Sin(u) * Sin(u / 2) + kEpsilon) / Round(u * u + kEpsilon);
}

float Sine(double t) {
  return Round(2.0 / 3 * Sin(kPiAsFloat / 2 * t) + 1.0 / 3 * Sin(kPiAsFloat * t));
}

// Over four taps one apart both terms sum to 0, as they do in Sine, so adding either kernel leaves
// the sum of the weights alone.
float Cosine(double t) { return Round(0.5 * Cos(kPi / 2 * t) + 0.5 * Cos(kPi * t)); }

double At(float (*kernel)(double), float t) { return std::abs(t) < kSupport ? kernel(t) : 0; }

// Adds as much of the odd sine kernel as brings the first moment to 0.
Weights WithoutMoment(float (*kernel)(double), float x) {
  float moment = 0;
  float sineMoment = 0;
  float tap = x;
  for (int k = 0; k < kTaps; ++k) {
    moment = Round(moment + At(kernel, tap) * tap);
    sineMoment = Round(sineMoment + At(Sine, tap) * tap);
    tap += 1;
  }
  const float share = sineMoment != 0 ? -moment / sineMoment : 0;

  Weights weights;
  for (int k = 0; k < kTaps; ++k) {
    const float t = x + static_cast<float>(k);
    weights[k] = Round(share * At(Sine, t) + At(kernel, t));
  }
  return weights;
}

float Dot(const Weights& a, const Weights& b, double factor = 1) {
  float sum = 0;
  for (int k = 0; k < kTaps; ++k) sum = Round(sum + factor * a[k] * b[k]);
  return sum;
}

}  // namespace

Weights ZrqResampleKernelWeights(float x, uint32_t interMethod) {
  return WithoutMoment(interMethod == kInterLanczos ? Lanczos : Cubic, x);
}

Weights ZrqResampleCorrectedWeights(float x) { return WithoutMoment(Cosine, x); }

// The larger root of Σ (a + μ b)² = noise.
float ZrqResampleCorrectionFactor(const Weights& a, const Weights& b, float noise) {
  // The sum expands to square · μ² + linear · μ + constant = 0. At x = -1 the cubic a is 0, 1, 0,
  // 0 and b is -1/2, 1, -1/2, 0. A noise of 1/2 then gives 1.5, 2 and 1/2, so μ = -1/3 and the
  // weights become 1/6, 2/3, 1/6, 0. The other root, -1, would drop the middle sample.
  const double square = Dot(b, b);
  const double linear = Dot(a, b, 2);
  const double constant = Dot(a, a) - noise;
  const float discriminant = Round(linear * linear - 4 * square * constant);
  // At that same x a Scale above 3000 has no real root, and the interpolating kernel stays as it
  // was.
  return discriminant >= 0 && square > 0 ? Round((std::sqrt(discriminant) - linear) / (2 * square))
                                         : 0;
}

Weights BinningWeights(float x, uint32_t interMethod, uint32_t scale) {
  const Weights a = ZrqResampleKernelWeights(x, interMethod);
  const Weights b = ZrqResampleCorrectedWeights(x);
  const double share = ZrqResampleCorrectionFactor(a, b, Round(double{kUnitScale} / scale));
  Weights weights;
  for (int k = 0; k < kTaps - 1; ++k) weights[k] = Round(a[k] + share * b[k]);
  // Taking the remainder absorbs the rounding of the other three, so a flat area keeps its level.
  weights[3] = Round(1.0 - weights[0] - weights[1] - weights[2]);
  return weights;
}

}  // namespace zrq::superres
