#include "algo/cfa/nh/nh.h"

#include "algo/cfa/nh/interpolator.h"
#include "algo/cfa/packing.h"

namespace zrq::cfa {

template <class T, Tier kPolicy>
void Nh(const Request& request) {
  const nh::RowPolicy policy = nh::PolicyOf(kPolicy, request.width, request.data.bits);
  const auto pack = ZRQ_TIERED(PackRow<T, T>)[request.tier];
  const BandPlan plan{.scratchBytes = nh::Interpolator<T>::ScratchBytes(request.width),
                      .work = request.work};
  ForEachBand(request.run.workers, request.height, plan, [&](Band band) {
    nh::Interpolator<T> interpolator(request, policy, band);
    for (int y = band.begin; y < band.end; ++y) {
      const nh::ColorRows<T> row = interpolator.NextRow();
      pack(request, y, row.red, row.green, row.blue);
    }
  });
}

template void Nh<uint8_t, Tier::kPlain>(const Request&);
template void Nh<uint8_t, Tier::kSse42>(const Request&);
template void Nh<uint8_t, Tier::kAvx2>(const Request&);
template void Nh<uint16_t, Tier::kPlain>(const Request&);
template void Nh<uint16_t, Tier::kSse42>(const Request&);
template void Nh<uint16_t, Tier::kAvx2>(const Request&);

}  // namespace zrq::cfa
