// Corrects the colours of a demosaiced image in place: matrix, colour table, tone curve.

#pragma once

#include "algo/cfa/cfa.h"
#include "algo/cfa/request.h"

namespace zrq::cfa {

// Works on the output of `request`, which has run.
void ZrqCfaColorStage(const Request& request, const ZRQCFA_COLOR_IN& in);

}  // namespace zrq::cfa
