/*
 * Runs the shared interpolation with steps whose column policy is fixed by kPolicy, whichever
 * tier's code carries them out.
 */
#include "algo/cfa/nh/nh.h"

#include "algo/cfa/interpolator.h"
#include "algo/cfa/nh/steps.h"

namespace zrq::cfa {

template <class T, Tier kPolicy>
void Nh(const Request& request) {
  // At 100 columns of 8 bits the body ends at 80 under kSse42 and at 64 under kAvx2.
  Interpolate(request, nh::Steps<T>{nh::PolicyOf(kPolicy, request.width, request.data.bits)});
}

template void Nh<uint8_t, Tier::kPlain>(const Request&);
template void Nh<uint8_t, Tier::kSse42>(const Request&);
template void Nh<uint8_t, Tier::kAvx2>(const Request&);
template void Nh<uint16_t, Tier::kPlain>(const Request&);
template void Nh<uint16_t, Tier::kSse42>(const Request&);
template void Nh<uint16_t, Tier::kAvx2>(const Request&);

}  // namespace zrq::cfa
