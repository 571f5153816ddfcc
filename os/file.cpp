/*
 * Maps paths written the Windows way onto the system's own and works on the files behind them with
 * plain system calls. FileExists, MakeDirs, RenameFile and File::Open each send their path through
 * NativePath first and fail if it finds no place for it. GetFullPath only joins text and keeps the
 * path as written, so its result still has to be translated. GetProfileString reads through File,
 * which owns one descriptor from Open to Close.
 */
#include "os/file.h"

#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zrisp::os {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The views need not be terminated, so the equal sizes are what bound the comparison.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool HasDrive(std::string_view path) {
  // Setting bit 0x20 folds ASCII capitals to small letters: 'C' (0x43) becomes 'c' (0x63).
  return path.size() >= 2 && path[1] == ':' && (path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z';
}

// Whether `path`, which has forward slashes, is `folder` or lies below it.
bool IsWithin(std::string_view path, std::string_view folder) {
  // substr stops at the end of a shorter path, which then differs in size. The character after the
  // folder has to be a slash, or "C:/WindowsOld" would count as part of "C:/Windows".
  return EqualsIgnoringCase(path.substr(0, folder.size()), folder) &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as missing, so the callers go on to their next choice.
  return value && *value ? value : nullptr;
}

std::optional<std::string> HomeFolder() {
  if (const char* home = Environment("HOME")) return home;
  passwd entry;
  passwd* found = nullptr;
  char texts[4096];
  // The entry's strings lie in `texts`, so the folder has to be copied into a std::string before
  // this returns. `found` stays null if the user has no entry or the buffer is too small.
  getpwuid_r(geteuid(), &entry, texts, sizeof texts, &found);
  if (!found) return std::nullopt;
  return found->pw_dir;
}

std::optional<std::string> WindowsFolder() {
  if (const char* root = Environment("ZRISP_SYSTEM_ROOT")) return root;
  if (const char* state = Environment("XDG_STATE_HOME")) return std::string(state) + "/ZrISP";
  const std::optional<std::string> home = HomeFolder();
  if (!home) return std::nullopt;
  return *home + "/.local/state/ZrISP";
}

// Anyone can create names in the temporary folder, so what is there is trusted only if it is ours.
std::optional<std::string> DriveDFolder() {
  const char* temporary = Environment("TMPDIR");
  std::string folder =
      std::string(temporary ? temporary : "/tmp") + "/ZrISP-" + std::to_string(geteuid());
  // The result is ignored because the folder usually exists already; the checks below decide.
  mkdir(folder.c_str(), 0700);
  struct stat status;
  // lstat does not follow a symbolic link, so a link planted under this name fails the test for a
  // directory.
  if (lstat(folder.c_str(), &status) != 0) return std::nullopt;
  if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return std::nullopt;
  return folder;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  // For "  ab\r" first is 2 and the last match is 3, which leaves two characters. '\r' is a blank
  // here so that lines ending in "\r\n" lose it.
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Calls read() or write() until all bytes have moved.
template <class Byte, class Transfer>
bool TransferAll(int descriptor, Byte* bytes, size_t size, Transfer transfer) {
  while (size > 0) {
    const ssize_t moved = transfer(descriptor, bytes, size);
    if (moved < 0 && errno == EINTR) continue;
    // Zero bytes means the end of the file when reading. It has to count as failure, or the loop
    // would never finish.
    if (moved <= 0) return false;
    bytes += moved;
    size -= moved;
  }
  return true;
}

}  // namespace

std::optional<std::string> NativePath(std::string_view path) {
  std::string native(path);
  // The slashes are turned first because IsWithin and the folder names below know only '/'.
  std::replace(native.begin(), native.end(), '\\', '/');
  if (!HasDrive(native)) return native;

  constexpr std::string_view kWindows = "C:/Windows";
  constexpr std::string_view kDriveD = "D:";
  const bool inWindows = IsWithin(native, kWindows);
  if (!inWindows && !IsWithin(native, kDriveD)) return std::nullopt;
  const std::optional<std::string> root = inWindows ? WindowsFolder() : DriveDFolder();
  if (!root) return std::nullopt;
  // "C:\Windows\Temp" loses the ten characters of "C:/Windows", and "/Temp" is appended to the
  // root.
  return *root + native.substr(inWindows ? kWindows.size() : kDriveD.size());
}

std::string GetFullPath(std::string_view path) {
  if (path.empty()) return {};
  std::string full;
  // A path with a drive or a leading slash is kept as it is, even "D:x". Nothing is normalised, so
  // "." and ".." stay in the result.
  if (!HasDrive(path) && path[0] != '/' && path[0] != '\\') {
    char current[kMaxPathLength + 1];
    if (!getcwd(current, sizeof current)) return {};
    full = current;
    if (full.back() != '/') full += '/';
  }
  full += path;
  return full.size() <= kMaxPathLength ? full : std::string();
}

bool FileExists(std::string_view path) {
  const std::optional<std::string> native = NativePath(path);
  return native && access(native->c_str(), F_OK) == 0;
}

bool MakeDirs(std::string_view path) {
  const std::optional<std::string> native = NativePath(path);
  if (!native) return false;
  // Starting at 1 skips a leading slash. "/a/b/c" makes "/a", then "/a/b", and the last call makes
  // "/a/b/c". Failures on the way are ignored, since a missing parent makes that last call fail
  // too.
  for (size_t end = native->find('/', 1); end != native->npos; end = native->find('/', end + 1)) {
    mkdir(native->substr(0, end).c_str(), 0777);
  }
  return mkdir(native->c_str(), 0777) == 0 || errno == EEXIST;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const std::optional<std::string> nativeFrom = NativePath(from);
  const std::optional<std::string> nativeTo = NativePath(to);
  // rename() does not copy between file systems, so a move between the two drives fails if their
  // folders lie on different ones.
  return nativeFrom && nativeTo && std::rename(nativeFrom->c_str(), nativeTo->c_str()) == 0;
}

bool File::Open(std::string_view path, Mode mode) {
  Close();
  const std::optional<std::string> native = NativePath(path);
  if (!native) return false;
  // O_NONBLOCK keeps open() from waiting for the other end of a pipe, which the check for a
  // regular file could not prevent because it comes later. O_NOCTTY keeps a terminal from becoming
  // the controlling one.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= mode == Mode::kRead ? O_RDONLY : O_WRONLY | O_CREAT | O_APPEND;
  if (mode == Mode::kTruncate) flags |= O_TRUNC;
  descriptor_ = open(native->c_str(), flags, 0666);
  struct stat status;
  // The check asks the open descriptor and not the path, so it describes the very file that will
  // be used.
  if (IsOpen() && (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode))) Close();
  return IsOpen();
}

void File::Close() {
  if (IsOpen()) close(descriptor_);
  // The reset makes a second Close harmless, which Open and the destructor rely on.
  descriptor_ = -1;
}

uint64_t File::Size() const {
  struct stat status;
  // A closed file gives 0 as well, because fstat fails on descriptor -1.
  return fstat(descriptor_, &status) == 0 ? status.st_size : 0;
}

bool File::Read(void* buffer, size_t size) {
  return TransferAll(descriptor_, static_cast<char*>(buffer), size, read);
}

bool File::Write(std::string_view bytes) {
  return TransferAll(descriptor_, bytes.data(), bytes.size(), write);
}

std::string GetProfileString(std::string_view path, std::string_view section,
                             std::string_view key) {
  constexpr uint64_t kLargestProfile = 1 << 20;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  File file;
  if (!file.Open(path, File::Mode::kRead)) return {};
  // Only the first mebibyte of a larger file is searched.
  std::string text(std::min(file.Size(), kLargestProfile), '\0');
  if (!file.Read(text.data(), text.size())) return {};

  bool inSection = false;
  size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start));
    // On a last line without a newline `end` is the size of the text, so this steps past it and
    // ends the loop.
    start = end + 1;
    if (line.starts_with('[')) {
      // For "[Log]" find gives 4, so three characters are taken. Without a ']' the count is huge
      // and substr cuts it to the rest of the line.
      inSection = EqualsIgnoringCase(Trim(line.substr(1, line.find(']') - 1)), section);
    } else if (const size_t equals = line.find('='); inSection && equals != line.npos) {
      // The first '=' divides the line, so a value may contain others. The first matching key
      // wins.
      if (EqualsIgnoringCase(Trim(line.substr(0, equals)), key)) {
        return std::string(Trim(line.substr(equals + 1)));
      }
    }
  }
  return {};
}

}  // namespace zrisp::os
