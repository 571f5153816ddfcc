// Which class serves which ISP type.

#pragma once

#include <cstdint>
#include <memory>

#include "src/ISPControl/Base/ISP_Base.h"

namespace zrisp {

// Constructs the module of an ISP type. It still needs its Init.
ZR_ISP_STATUS CreateModule(uint32_t enISPType, std::unique_ptr<CISP_Base>* module);

}  // namespace zrisp
