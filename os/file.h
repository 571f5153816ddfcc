// Files and folders. Every path here may be written the Windows way, so that tuning data moves
// between systems unchanged; it is translated at the moment it touches the system:
//
//   separators   '\' and '/' alike
//   C:\Windows   $ZRISP_SYSTEM_ROOT, else $XDG_STATE_HOME/ZrISP, else ~/.local/state/ZrISP
//   D:\          a folder of the user's own under $TMPDIR or /tmp
//
// No other place on a drive exists.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrisp::os {

inline constexpr char kWindowsDirectory[] = "C:\\Windows";

// Longer paths do not fit the fields that hold them.
inline constexpr size_t kMaxPathLength = 1023;

// The system's own name for a path, or nothing if there is no such place.
std::optional<std::string> NativePath(std::string_view path);

// The path resolved against the current directory; empty if that fails or is too long.
std::string GetFullPath(std::string_view path);

bool FileExists(std::string_view path);
// Creates every missing folder of the path. True if the last one exists afterwards.
bool MakeDirs(std::string_view path);
// Replaces `to` if it exists.
bool RenameFile(std::string_view from, std::string_view to);

// An open regular file. Anything else does not open: a pipe or a device could block for ever.
class File {
 public:
  enum class Mode { kRead, kAppend, kTruncate };

  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool Open(std::string_view path, Mode mode);
  void Close();
  bool IsOpen() const { return descriptor_ >= 0; }

  uint64_t Size() const;
  // Both move exactly that many bytes or fail. Nothing is buffered.
  bool Read(void* buffer, size_t size);
  bool Write(std::string_view bytes);

 private:
  int descriptor_ = -1;
};

// The value of a key in a section of an initialisation file; empty if any of them is missing.
std::string GetProfileString(std::string_view path, std::string_view section, std::string_view key);

}  // namespace zrisp::os
