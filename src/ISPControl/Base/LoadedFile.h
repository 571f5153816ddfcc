// The contents of a parameter file.

#pragma once

#include <cstdint>

#include "ZrISPControl.h"
#include "src/Tools/Buffer.h"

namespace zrisp {

class LoadedFile {
 public:
  // The contents change only once the new file has been read whole. An empty file loads too.
  ZR_ISP_STATUS Load(const char* name, const char* folder);

  bool IsLoaded() const { return data() != nullptr; }
  uint8_t* data() const { return bytes_.data(); }
  uint32_t size() const { return size_; }
  // After ZR_ISP_E_RESOURCE, the length for which there was no memory.
  uint32_t neededSize() const { return neededSize_; }

 private:
  Buffer bytes_;
  uint32_t size_ = 0;
  uint32_t neededSize_ = 0;
};

}  // namespace zrisp
