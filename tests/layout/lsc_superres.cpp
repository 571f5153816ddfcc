/*
 * Holds the lsc and superres blocks to fixed sizes, and the fields most easily displaced to fixed
 * offsets, so that a change of layout fails to compile.
 */
#include "ZrISPControl.h"
#include "algo/lsc/lsc.h"
#include "algo/superres/superres.h"
#include "tests/layout/layout.h"

EXPECT_SIZE(LscCalibParam, 72);
EXPECT_OFFSET(LscCalibParam, nSecNumW, 32);
EXPECT_SIZE(zrq::lsc::QEL_LSC_PARAM, 24);

namespace zrq::superres {

EXPECT_SIZE(ZRQISP_SUPERRES_CREATE_PARAM, 72);
EXPECT_OFFSET(ZRQISP_SUPERRES_CREATE_PARAM, pThreadPool, 68);
EXPECT_SIZE(ZRQISP_SUPERRES_PROC_IN, 104);
EXPECT_OFFSET(ZRQISP_SUPERRES_PROC_IN, region, 60);
EXPECT_SIZE(ZRQISP_SUPERRES_PROC_OUT, 88);
EXPECT_SIZE(ResamplerCDescription, 60);

}  // namespace zrq::superres
