// The names of the ISP types. A type's name is also the category that holds its parameters.

#pragma once

#include <cstdint>

#include "ZrISPControl.h"

namespace zrisp {

// Null for a code that is no module's type.
const char* GetISPTypeName(uint32_t enISPType);

// The type of a pipeline stage. Calibrations and measurements cannot be stages.
ZR_ISP_STATUS GetISPType(const char* name, uint32_t* penISPType);

}  // namespace zrisp
