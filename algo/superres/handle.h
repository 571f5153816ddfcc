// What a handle holds, and the entries that ZRQISP_SUPERRES_Process leads to.

#pragma once

#include <cstdint>

#include "algo/superres/resamplers.h"

namespace zrq::superres {

inline constexpr int kMinSide = 8;

template <class State>
struct Resampler {
  State* state;
  uint32_t format = 0;  // Of its last initialisation; 0 before the first.
};

struct Handle {
  Size maxSize;
  Workers workers;
  Settings settings;
  Resampler<ZRQ_RESAMPLER_A_STATE> a;
  Weights* tables;  // For A.
  Resampler<ZRQ_RESAMPLER_B_STATE> b;
  Resampler<ZRQ_RESAMPLER_C_STATE> c;
  int32_t affinity;
};

using ProcIn = const ZRQISP_SUPERRES_PROC_IN;
using ProcOut = ZRQISP_SUPERRES_PROC_OUT;

ZRQ_STATUS ZrqSuperResInitA(Handle& handle, ProcIn& in);
ZRQ_STATUS ZrqSuperResInitB(Handle& handle, ProcIn& in);
ZRQ_STATUS ZrqSuperResInitC(Handle& handle, ProcIn& in, ResamplerCDescription& description);

ZRQ_STATUS ZrqSuperResProcessA(Handle& handle, ProcIn& in, ProcOut& out);
ZRQ_STATUS ZrqSuperResProcessB(Handle& handle, ProcIn& in, ProcOut& out);
ZRQ_STATUS ZrqSuperResProcessC(Handle& handle, ProcIn& in, ProcOut& out);

}  // namespace zrq::superres
