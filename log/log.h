// The log. A caller formats its line and queues it; one thread per process appends the lines to a
// rotating file, so that no request ever waits for the disk.

#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "ZrISPControl.h"
#include "log/log_format.h"
#include "os/immortal.h"
#include "os/thread.h"

namespace zrisp {

// What kind of line it is.
inline constexpr int kLogError = 1;
inline constexpr int kLogWarning = 2;
inline constexpr int kLogInfo = 3;

// The least g_nLogLevel at which a line is written.
enum class Verbosity { kAlways = 0, kSuccess = 2, kDetail = 3 };

// Guards the logger and its reference count.
extern Immortal<os::Lock> g_csLog;
// "LogDebugLevel" of "LogServer.ini": 0 to 3.
extern std::atomic<int> g_nLogLevel;

// Takes a reference on the logger. The first one starts it, with its folder below `root`.
ZR_ISP_STATUS LogInit(std::string_view root);
// Gives a reference back. The last one writes what is still queued and stops the logger.
void LogRelease();
// Lines of a higher level than this are discarded. A new logger's limit is 0.
void LogSetLevelLimit(int limit);

// Queues one line. It is dropped if there is no logger or the queue is full.
void LogWrite(const char* srcFile, const char* devId, int level, int line, const char* solution,
              const char* format, ...);

// The lines of one source file. Formats are checked against their arguments at compile time.
class LogSource {
 public:
  constexpr explicit LogSource(const char* file, const char* deviceId = "")
      : file_(file), deviceId_(deviceId) {}

  constexpr LogSource WithDevice(const char* deviceId) const { return LogSource(file_, deviceId); }

  template <class... Args>
  using Format = LogFormat<std::type_identity_t<Args>...>;

  template <class... Args>
  void Error(Format<Args...> format, Args... args) const {
    if (!file_) return;
    LogWrite(file_, deviceId_, kLogError, format.line, kSolution, format.text, args...);
  }

  template <class... Args>
  void Info(Verbosity verbosity, Format<Args...> format, Args... args) const {
    if (!file_ || g_nLogLevel < static_cast<int>(verbosity)) return;
    LogWrite(file_, deviceId_, kLogInfo, format.line, kSolution, format.text, args...);
  }

  template <class... Args>
  void Info(Format<Args...> format, Args... args) const {
    Info(Verbosity::kAlways, format, args...);
  }

  template <class... Args>
  void Success(Format<Args...> format, Args... args) const {
    Info(Verbosity::kSuccess, format, args...);
  }

  template <class... Args>
  void Detail(Format<Args...> format, Args... args) const {
    Info(Verbosity::kDetail, format, args...);
  }

 private:
  static constexpr char kSolution[] = "\r\n";

  const char* file_;
  const char* deviceId_;
};

// For steps that several requests share, when one of them does not report their failures.
inline constexpr LogSource kNoLog(nullptr);

}  // namespace zrisp
