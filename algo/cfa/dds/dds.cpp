/*
 * Denoises and demosaics an image in bands of rows. The steps, the ray filter and the packing
 * function are made once and shared by the bands, while each band has its own pipeline in its own
 * scratch memory and draws its rows from it in order. The template's tier sets the rounding and
 * the policy, and the request's tier selects the code.
 */
#include "algo/cfa/dds/dds.h"

#include <utility>

#include "algo/cfa/dds/pipeline.h"
#include "algo/cfa/packing.h"

namespace zrq::cfa {
namespace {

// The leading columns whose deep estimate is divided in single precision: whole blocks of 16 or 32
// bytes that leave at least four. Kept as it is: callers compare their pictures bit for bit.
constexpr int FloatColumns(Tier tier, int width, int bits) {
  if (tier == Tier::kPlain || bits == 8) return 0;
  const int block = tier == Tier::kAvx2 ? 16 : 8;
  // With 16-bit samples on AVX2, a width of 100 gives 96 columns, and a width of 99 gives 80,
  // because 96 would leave only three.
  return (width - 4) / block * block;
}

RayFilter FilterOf(const Request& request, Tier tier) {
  const Correction correction = tier == Tier::kPlain ? Correction::kFine : Correction::kWhole;
  return {NoiseLevelsOf(request.curve, request.run.NoiseCorrect, correction),
          {.bits = request.data.bits,
           .strength = static_cast<int>(request.run.DenoiseStrength),
           .floatColumns = FloatColumns(tier, request.width, request.data.bits)}};
}

}  // namespace

template <class T, Tier kPolicy>
void Dds(const Request& request) {
  const dds::Steps<T> steps{{nh::PolicyOf(kPolicy, request.width, request.data.bits)}};
  const RayFilter filter = FilterOf(request, kPolicy);
  const auto pack = ZRQ_TIERED(PackRow<T, T>)[request.tier];
  const BandPlan plan{.scratchBytes = dds::Pipeline<T>::ScratchBytes(request.width),
                      .work = request.work};
  ForEachBand(request.run.workers, request.height, plan, [&](Band band) {
    // The constructor completes green from three rows above the band, so neighbouring bands repeat
    // some work but share no rows.
    dds::Pipeline<T> pipeline(request, steps, filter, band);
    for (int y = band.begin; y < band.end; ++y) {
      // The row must be packed before the next call, which reuses its memory.
      ColorRows<const T> row = pipeline.NextRow();
      if (request.data.blueFirst) std::swap(row.red, row.blue);
      pack(request, y, row.red, row.green, row.blue);
    }
  });
}

// The template's body is visible only here, so the drivers whose addresses dds.h takes must be
// instantiated here.
template void Dds<uint8_t, Tier::kPlain>(const Request&);
template void Dds<uint8_t, Tier::kSse42>(const Request&);
template void Dds<uint8_t, Tier::kAvx2>(const Request&);
template void Dds<uint16_t, Tier::kPlain>(const Request&);
template void Dds<uint16_t, Tier::kSse42>(const Request&);
template void Dds<uint16_t, Tier::kAvx2>(const Request&);

}  // namespace zrq::cfa
