// Loads the rotate and flip library at its first use. It stays loaded.

#pragma once

#include "ZrISPControl.h"
#include "media/media_api.h"

namespace zrisp {

// An entry that the library lacks is null.
struct MediaLibrary {
  decltype(&ZR_MP_CreateHandle) createHandle;
  decltype(&ZR_MP_DestroyHandle) destroyHandle;
  decltype(&ZR_MP_GetVersion) getVersion;
  decltype(&ZR_MP_Rotate) rotate;
  decltype(&ZR_MP_Flip) flip;
};

// A load that fails is tried again by the next call.
ZR_ISP_STATUS LoadMediaLibrary(MediaLibrary* entries);

}  // namespace zrisp
