// Paths, and reading a file whole.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ZrISPControl.h"

namespace zrisp {

// Holds the camera folders, and the parameter files of a module without a configuration file.
inline constexpr char kTuningFolder[] = "C:\\Windows\\Temp\\Tunebay";

// True if the path holds a ':' or begins with a separator.
bool IsAbsolutePath(std::string_view path);

// What stands before and after the last separator of the full path; empty if there is none.
std::string GetDirectory(std::string_view path);
std::string GetFileName(std::string_view path);

// True for well-formed UTF-8 that is more than ASCII.
bool HasNonAscii(std::string_view text);

// Whether the file exists; if not, says so in the log under the caller's source name.
bool CheckFileExists(const char* logSource, const std::string& path);

// Reads a file, whose path may be relative to `baseFolder`, and stores its length. Answers
// ZR_ISP_E_BUFFER_SIZE with the length if the buffer is null or too small.
ZR_ISP_STATUS LoadFile(const char* path, void* buffer, uint32_t bufferSize, uint32_t* length,
                       const char* baseFolder);

}  // namespace zrisp
