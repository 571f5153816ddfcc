/*
 * Picks the class that serves an ISP type and constructs one object of it on the heap, owned by
 * the caller's pointer. Several types can share a class, so the type goes along to the
 * constructor, and CISP_Base later compares it with the routes to find the handler.
 */
#include "src/HandleManager/ModuleFactory.h"

#include <new>

#include "src/ISPControl/CFA/ISP_CFA.h"
#include "src/ISPControl/ColorCorrect/ISP_ColorCorrect.h"
#include "src/ISPControl/Denoise/ISP_Denoise.h"
#include "src/ISPControl/Enhance/ISP_Enhance.h"
#include "src/ISPControl/LSC/ISP_LSC.h"
#include "src/ISPControl/SuperBinning/ISP_SuperBinning.h"
#include "src/ISPControl/ZezedEvodizo/ZezedEvodizo.h"

namespace zrisp {
namespace {

template <class Module>
ZR_ISP_STATUS Construct(uint32_t enISPType, std::unique_ptr<CISP_Base>* module) {
  // The nothrow form gives null instead of throwing when there is no memory for the object, which
  // the next line turns into a status. An object the caller's pointer already held is destroyed
  // here, even when the new one could not be made.
  module->reset(new (std::nothrow) Module(enISPType));
  return *module ? ZR_ISP_OK : ZR_ISP_E_RESOURCE;
}

}  // namespace

ZR_ISP_STATUS CreateModule(uint32_t enISPType, std::unique_ptr<CISP_Base>* module) {
  switch (enISPType) {
    case ZR_ISP_TYPE_NOISE_ESTIMATE:
    case ZR_ISP_TYPE_NOISE_PROFILE_TRANS:
    case ZR_ISP_TYPE_SPATIAL_DENOISE: return Construct<CISP_Denoise>(enISPType, module);

    case ZR_ISP_TYPE_CFA:
    case ZR_ISP_TYPE_DDS: return Construct<CISP_CFA>(enISPType, module);

    case ZR_ISP_TYPE_SHARPEN:
    case ZR_ISP_TYPE_CONTRAST:
    case ZR_ISP_TYPE_LUT:
    case ZR_ISP_TYPE_LUT_GEN:
    case ZR_ISP_TYPE_LCE: return Construct<CISP_Enhance>(enISPType, module);

    case ZR_ISP_TYPE_CCM_CALIB:
    case ZR_ISP_TYPE_CLUT_CALIB:
    case ZR_ISP_TYPE_CCM_SATURATION:
    case ZR_ISP_TYPE_SIX_AXIS_CALIB:
    case ZR_ISP_TYPE_WHITE_BALANCE_CALIB:
    case ZR_ISP_TYPE_COLOR_ERROR:
    case ZR_ISP_TYPE_RGB_STATISTICS:
    case ZR_ISP_TYPE_COLOR_PARAMS_MERGE:
    case ZR_ISP_TYPE_EXPOSURE_RECOMMEND:
    case ZR_ISP_TYPE_CCM:
    case ZR_ISP_TYPE_CLUT:
    case ZR_ISP_TYPE_SIX_AXIS:
    case ZR_ISP_TYPE_PURPLE_FRINGING:
    case ZR_ISP_TYPE_WHITE_BALANCE:
    case ZR_ISP_TYPE_GAMMA:
    case ZR_ISP_TYPE_COLOR_PIPELINE: return Construct<CISP_ColorCorrect>(enISPType, module);

    case ZR_ISP_TYPE_ROTATE:
    case ZR_ISP_TYPE_FLIP: return Construct<CZezedEvodizo>(enISPType, module);

    case ZR_ISP_TYPE_LSC_CALIB:
    case ZR_ISP_TYPE_LSC: return Construct<CISP_LSC>(enISPType, module);

    case ZR_ISP_TYPE_SUPER_BINNING: return Construct<CISP_SuperBinning>(enISPType, module);

    // A type without a case leaves *module as it was, whereas a failed allocation leaves it null.
    default: return ZR_ISP_E_NOT_SUPPORTED;
  }
}

}  // namespace zrisp
