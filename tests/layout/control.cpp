/*
 * Holds the control interface's structures and the runtime's own blocks to fixed byte sizes, and
 * three fields of the image request to fixed offsets, so that a change of layout stops the build.
 */
#include "ZrISPControl.h"
#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "tests/layout/layout.h"

EXPECT_SIZE(InitInfo, 44);
EXPECT_SIZE(ImageProcParam, 76);
EXPECT_OFFSET(ImageProcParam, pSrcBuf, 12);
EXPECT_OFFSET(ImageProcParam, pDstBuf, 32);
EXPECT_OFFSET(ImageProcParam, nDstLen, 40);

EXPECT_SIZE(ParamValueInteger, 32);
EXPECT_SIZE(ParamValueBoolean, 24);
EXPECT_SIZE(ParamValueFloat, 36);
EXPECT_SIZE(ParamValueString, 2064);
EXPECT_SIZE(ParamValueEnum, 284);
EXPECT_SIZE(ParamValueIntArray, 284);
EXPECT_SIZE(ParamValueFloatArray, 284);

EXPECT_SIZE(zrq::MemTab, 96);
EXPECT_SIZE(zrq::ZRQ_IMAGE, 60);
EXPECT_SIZE(zrq::ZRQ_KEY_PARAM, 8);
EXPECT_SIZE(zrq::ZRQ_KEY_PARAM_LIST, 2052);
EXPECT_SIZE(zrq::ZRQ_AFFINITY_PARAM, 40);
