/*
 * Translates between ISP type numbers and their names by searching one table from the top. Number
 * to name covers every row, while name to number accepts only image types.
 */
#include "src/Tools/ISPType.h"

#include <cstring>

namespace zrisp {
namespace {

struct TypeName {
  uint32_t type;
  const char* name;
};

// The order of rows matters where a type or name appears twice. ZR_ISP_TYPE_PURPLE_FRINGING is
// named "PurpleFringingCorrect" because that row comes first, yet both of its names lead back to
// it.
constexpr TypeName kTypeNames[] = {
    {ZR_ISP_TYPE_NOISE_ESTIMATE, "NoiseEstimate"},
    {ZR_ISP_TYPE_NOISE_PROFILE_TRANS, "NoiseEstimate"},
    {ZR_ISP_TYPE_CCM_CALIB, "CCMCalib"},
    {ZR_ISP_TYPE_CLUT_CALIB, "CLUTCalib"},
    {ZR_ISP_TYPE_CCM_SATURATION, "CCMCalib"},
    {ZR_ISP_TYPE_SIX_AXIS_CALIB, "SixAxis"},
    {ZR_ISP_TYPE_LSC_CALIB, "LSCCalib"},
    {ZR_ISP_TYPE_LUT_GEN, "LUTGen"},
    {ZR_ISP_TYPE_WHITE_BALANCE_CALIB, "WhiteBalanceCalib"},
    {ZR_ISP_TYPE_COLOR_ERROR, "ColorErrorCalculate"},
    {ZR_ISP_TYPE_RGB_STATISTICS, "ImgRGBStatistics"},
    {ZR_ISP_TYPE_COLOR_PARAMS_MERGE, "ColorParamsMerge"},
    {ZR_ISP_TYPE_EXPOSURE_RECOMMEND, "ExposureTimeRecommend"},
    {ZR_ISP_TYPE_SPATIAL_DENOISE, "SpatialDenoise"},
    {ZR_ISP_TYPE_CCM, "CCM"},
    {ZR_ISP_TYPE_CLUT, "CLUT"},
    {ZR_ISP_TYPE_SIX_AXIS, "SixAxis"},
    {ZR_ISP_TYPE_CFA, "CFA"},
    {ZR_ISP_TYPE_SHARPEN, "Sharpen"},
    {ZR_ISP_TYPE_CONTRAST, "Contrast"},
    {ZR_ISP_TYPE_LUT, "LUT"},
    {ZR_ISP_TYPE_DDS, "DDS"},
    {ZR_ISP_TYPE_PURPLE_FRINGING, "PurpleFringingCorrect"},
    {ZR_ISP_TYPE_PURPLE_FRINGING, "PurpleFringing"},  // Only as the name of a stage.
    {ZR_ISP_TYPE_SUPER_BINNING, "SuperBinning"},
    {ZR_ISP_TYPE_LSC, "LSC"},
    {ZR_ISP_TYPE_WHITE_BALANCE, "WhiteBalance"},
    {ZR_ISP_TYPE_GAMMA, "Gamma"},
    {ZR_ISP_TYPE_COLOR_PIPELINE, "ColorCorrectPipeLine"},
    {ZR_ISP_TYPE_LCE, "LCE"},
    {ZR_ISP_TYPE_ROTATE, "Rotate"},
    {ZR_ISP_TYPE_FLIP, "Flip"},
};

// Relies on the numbering: image types start at ZR_ISP_TYPE_SPATIAL_DENOISE, so a new calibration
// type needs a lower number.
bool IsImageType(uint32_t type) { return type >= ZR_ISP_TYPE_SPATIAL_DENOISE; }

}  // namespace

const char* GetISPTypeName(uint32_t enISPType) {
  for (const TypeName& row : kTypeNames) {
    if (row.type == enISPType) return row.name;
  }
  return nullptr;
}

ZR_ISP_STATUS GetISPType(const char* name, uint32_t* penISPType) {
  if (!name || !*name || !penISPType) return ZR_ISP_E_PARAMETER;
  for (const TypeName& row : kTypeNames) {
    // The type test settles names that are shared. "SixAxis" skips the calibration row and gives
    // ZR_ISP_TYPE_SIX_AXIS. A name that belongs only to a calibration, such as "LSCCalib", ends as
    // not supported.
    if (IsImageType(row.type) && std::strcmp(row.name, name) == 0) {
      *penISPType = row.type;
      return ZR_ISP_OK;
    }
  }
  return ZR_ISP_E_NOT_SUPPORTED;
}

}  // namespace zrisp
