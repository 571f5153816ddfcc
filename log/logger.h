// The log file, and the thread that moves lines from the queue into it.

#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "ZrISPControl.h"
#include "log/log_queue.h"
#include "os/file.h"
#include "os/thread.h"

namespace zrisp {

inline constexpr char kLogFolderName[] = "ZrISPLog";

class Logger {
 public:
  Logger() = default;
  // Waits until the queued lines are written.
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  ZR_ISP_STATUS LogStart(std::string_view root);
  // Callers take turns: the queue has one producer.
  void LogEnqueue(int level, std::string_view line);

  void SetLevelLimit(int limit) { levelLimit_ = limit; }
  bool HasQueuedLines() const { return queue_.Front() != nullptr; }

 private:
  static uint32_t LogThreadProc(void* logger);
  void LogWriterThread();
  void WakeWriter();
  void Write(const LogSlot& slot);
  bool LogOpenFile(os::File::Mode mode);
  ZR_ISP_STATUS LogRotate();

  std::string preferredFolder_;
  std::string folder_;  // Where the open file lies.
  os::File file_;
  LogQueue queue_;
  os::Thread* writer_ = nullptr;
  std::atomic<bool> running_ = false;
  std::atomic<int> levelLimit_ = 0;
  std::atomic<uint32_t> wakeUps_ = 0;
};

}  // namespace zrisp
