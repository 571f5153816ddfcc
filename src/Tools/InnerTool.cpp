/*
 * Folder and file names are cut from the full path, and files are read whole. LoadFile puts the
 * base folder before a relative path and opens it through OpenForReading, which logs why an open
 * failed. The length is stored even if the buffer does not take the file, so a caller can ask with
 * a null buffer first and read with a second call.
 */
#include "src/Tools/InnerTool.h"

#include <algorithm>
#include <bit>

#include "log/log.h"
#include "os/file.h"

namespace zrisp {
namespace {

constexpr char kLogSource[] = "..\\src\\Tools\\InnerTool";
constexpr char kSeparators[] = "\\/";

// Only paths without non-ASCII UTF-8 are logged.
bool OpenForReading(const std::string& path, os::File& file) {
  if (file.Open(path, os::File::Mode::kRead)) return true;
  // CheckFileExists logs a missing file itself, so the second message is left for a file that is
  // there and still does not open.
  if (!HasNonAscii(path) && CheckFileExists(kLogSource, path)) {
    LogSource(kLogSource, "Maybe the file is accupied.")
        .Error("File open failed [%s]", path.c_str());
  }
  return false;
}

}  // namespace

bool IsAbsolutePath(std::string_view path) {
  return path.find(':') != path.npos || path.find_first_of(kSeparators) == 0;
}

std::string GetDirectory(std::string_view path) {
  const std::string full = os::GetFullPath(path);
  const size_t separator = full.find_last_of(kSeparators);
  // The root folder has no name but its separator.
  return separator == full.npos ? "" : full.substr(0, std::max<size_t>(separator, 1));
}

std::string GetFileName(std::string_view path) {
  const std::string full = os::GetFullPath(path);
  const size_t separator = full.find_last_of(kSeparators);
  return separator == full.npos ? "" : full.substr(separator + 1);
}

bool HasNonAscii(std::string_view text) {
  // Continuation bytes by the leading ones of the first byte, in UTF-8's early six-byte form.
  constexpr int kContinuations[] = {0, 0, 1, 2, 3, 4, 5, 4, 4};
  bool nonAscii = false;
  int expected = 0;
  for (const char byte : text) {
    const int ones = std::countl_one(static_cast<uint8_t>(byte));
    // Bytes C3 A9 pass: C3 has two leading ones and makes one continuation due, and A9 with its
    // single one settles it. A continuation that is not due, or one that fails to come, ends the
    // check.
    if ((ones == 1) != (expected > 0)) return false;
    expected = ones == 1 ? expected - 1 : kContinuations[ones];
    nonAscii |= ones > 0;
  }
  return nonAscii && expected == 0;
}

bool CheckFileExists(const char* logSource, const std::string& path) {
  if (os::FileExists(path)) return true;
  LogSource(logSource, "Please check file path.")
      .Error("File Not Found[%s], access error[%d]", path.c_str(), -1);
  return false;
}

ZR_ISP_STATUS LoadFile(const char* path, void* buffer, uint32_t bufferSize, uint32_t* length,
                       const char* baseFolder) {
  if (!path || !length) return ZR_ISP_E_PARAMETER;
  const bool relative = baseFolder && !IsAbsolutePath(path);
  os::File file;
  if (!OpenForReading(relative ? std::string(baseFolder) + '\\' + path : path, file)) {
    return ZR_ISP_E_FILE_NOT_FOUND;
  }
  const uint64_t size = file.Size();
  if (size > UINT32_MAX) return ZR_ISP_E_FILE_NOT_FOUND;
  // An empty file with a null buffer still answers ZR_ISP_E_BUFFER_SIZE, with length 0.
  const bool fits = buffer && bufferSize >= size;
  if (fits && !file.Read(buffer, size)) return ZR_ISP_E_FILE_NOT_FOUND;
  *length = static_cast<uint32_t>(size);
  return fits ? ZR_ISP_OK : ZR_ISP_E_BUFFER_SIZE;
}

}  // namespace zrisp
