#include "log/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "log/logger.h"
#include "os/system.h"

namespace zrisp {

Immortal<os::Lock> g_csLog;
std::atomic<int> g_nLogLevel = 0;

namespace {

constexpr char kLibraryName[] = "ZrISPControl.dll";
constexpr size_t kHeaderSize = 512;

// All guarded by g_csLog. The logger is owned by the reference count, not by a static destructor.
Logger* g_pLogger = nullptr;
int g_nLogRefCount = 0;
char g_szProcessName[260];
uint32_t g_nProcessId = 0;

// A host that exits right after a failed call, with its handle open, still gets that call's line.
// The wait is bounded, because the child of a fork has the queue but not the writer.
struct DrainAtExit {
  ~DrainAtExit() {
    constexpr int kLongestWaitMs = 200;
    for (int waited = 0; waited < kLongestWaitMs && !Drained(); ++waited) os::SleepMs(1);
  }

  static bool Drained() {
    const std::unique_lock lock(*g_csLog, std::try_to_lock);
    return lock && !(g_pLogger && g_pLogger->HasQueuedLines());
  }
} g_drainAtExit;

int ReadLogLevel() {
  const std::string path =
      std::string(os::kWindowsDirectory) + "/Temp/" + kLogFolderName + "/LogServer.ini";
  const std::string text = os::GetProfileString(path, "Level", "LogDebugLevel");
  const long level = std::strtol(text.c_str(), nullptr, 10);
  return level >= 0 && level <= static_cast<int>(Verbosity::kDetail) ? static_cast<int>(level) : 0;
}

const char* LevelName(int level) {
  return level == kLogError ? "Error" : level == kLogWarning ? "Warning" : "Info";
}

void FormatHeader(char* header, const char* srcFile, const char* devId, int level, int line) {
  const os::LocalTime now = os::GetLocalTime();
  const char* backslash = std::strrchr(srcFile, '\\');
  std::snprintf(
      header, kHeaderSize,
      "%-7s %d-%02d-%02d %02d:%02d:%02d:%04d  DevID:%s  Source-Line:%s(%s-L%04d)  ProcessName:%s(%d)     Description:",
      LevelName(level), now.year, now.month, now.day, now.hour, now.minute, now.second,
      now.millisecond, devId, kLibraryName, backslash ? backslash + 1 : srcFile, line,
      g_szProcessName, g_nProcessId);
}

// How one byte is written: a control character as \n, \r, \t or \xNN, anything else as it is.
std::string_view Escaped(const char& c, char (&escape)[5]) {
  const auto code = static_cast<unsigned char>(c);
  switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default:
      if (code >= 0x20 && code != 0x7F) return {&c, 1};
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      return {escape, 4};
  }
}

// Bytes of the UTF-8 character that `text` starts with, or 1 if it starts with none. The ranges of
// the second byte leave out overlong forms, surrogates and code points above U+10FFFF.
size_t CharacterSize(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  if (size == 1 || lead > 0xF4 || text.size() < size) return 1;
  const unsigned char least = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char most = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < least || byte(1) > most) return 1;
  for (size_t i = 2; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 1;
  }
  return size;
}

// Copies at most `room` bytes of `text`, with its control characters escaped: the library's own
// texts hold none, and what a caller or a file supplies must not start a line of its own. A
// character or an escape that does not fit whole is left out, and the line ends before it. Bytes
// that are not UTF-8 are copied as they are, one by one.
size_t CopyEscaped(std::string_view text, char* out, size_t room) {
  size_t length = 0;
  for (size_t at = 0; at < text.size();) {
    char buffer[5];
    const size_t size = CharacterSize(text.substr(at));
    const std::string_view piece = size > 1 ? text.substr(at, size) : Escaped(text[at], buffer);
    if (length + piece.size() > room) break;
    length += piece.copy(out + length, piece.size());
    at += size;
  }
  return length;
}

}  // namespace

ZR_ISP_STATUS LogInit(std::string_view root) try {
  const std::lock_guard lock(*g_csLog);
  const int level = g_nLogLevel != 0 ? g_nLogLevel.load() : ReadLogLevel();
  if (!g_pLogger) {
    os::GetProcessName(g_szProcessName, sizeof g_szProcessName);
    g_nProcessId = os::GetProcessId();
    auto logger = std::make_unique<Logger>();
    if (const ZR_ISP_STATUS status = logger->LogStart(root)) return status;
    g_pLogger = logger.release();
  }
  g_nLogLevel = level;
  ++g_nLogRefCount;
  return ZR_ISP_OK;
} catch (const std::bad_alloc&) {
  return ZR_ISP_E_RESOURCE;
}

void LogRelease() {
  const std::lock_guard lock(*g_csLog);
  if (g_nLogRefCount > 0 && --g_nLogRefCount > 0) return;
  delete g_pLogger;
  g_pLogger = nullptr;
  g_nLogLevel = 0;
}

void LogSetLevelLimit(int limit) {
  const std::lock_guard lock(*g_csLog);
  if (g_pLogger) g_pLogger->SetLevelLimit(limit);
}

void LogWrite(const char* srcFile, const char* devId, int level, int line, const char* solution,
              const char* format, ...) {
  const std::lock_guard lock(*g_csLog);
  if (!g_pLogger || !srcFile) return;

  char raw[LogSlot::kSize];
  FormatHeader(raw, srcFile, devId, level, line);
  const size_t headerLength = std::strlen(raw);
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(raw + headerLength, sizeof raw - headerLength, format, arguments);
  va_end(arguments);

  // A long description gives way to the ending, which holds the line break.
  char ending[128];
  std::snprintf(ending, sizeof ending, "     Solution:%s", solution);
  const size_t endingLength = std::strlen(ending);
  char text[LogSlot::kSize];
  const size_t length = CopyEscaped(raw, text, sizeof text - endingLength - 1);
  std::copy_n(ending, endingLength, text + length);
  g_pLogger->LogEnqueue(level, {text, length + endingLength});
}

}  // namespace zrisp
