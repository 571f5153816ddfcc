#include "src/ISPControl/Base/LoadedFile.h"

#include <algorithm>
#include <utility>

#include "src/Tools/InnerTool.h"

namespace zrisp {

ZR_ISP_STATUS LoadedFile::Load(const char* name, const char* folder) {
  ZR_ISP_STATUS status = LoadFile(name, nullptr, 0, &neededSize_, folder);
  if (status != ZR_ISP_E_BUFFER_SIZE) return status;
  Buffer bytes;
  if (!bytes.Reserve(std::max(neededSize_, 1u))) return ZR_ISP_E_RESOURCE;

  uint32_t size = 0;
  status = LoadFile(name, bytes.data(), neededSize_, &size, folder);
  // A file that grew in between has not been read to its end.
  if (status != ZR_ISP_OK) return ZR_ISP_E_FILE_NOT_FOUND;
  bytes_ = std::move(bytes);
  size_ = size;
  return ZR_ISP_OK;
}

}  // namespace zrisp
