/*
 * Moves log lines from a queue into a rotating file on a thread of its own. The producer queues a
 * line and raises a wake-up counter; the writer drains the queue, then sleeps until that counter
 * changes. Opening tries the preferred folder first, then a fixed one, and remembers which one
 * worked for the next rename. Destruction stops the writer after a last drain and joins it.
 */
#include "log/logger.h"

#include <new>

namespace zrisp {
namespace {

constexpr char kFallbackFolder[] = "D:\\ZrISPLog";
constexpr char kCurrentFile[] = "\\ISPCtrl_00.log";
constexpr char kPreviousFile[] = "\\ISPCtrl_01.log";
constexpr uint64_t kRotationSize = 5 << 20;

}  // namespace

Logger::~Logger() {
  if (!writer_) return;
  // The flag changes before the counter, so a writer that read the old flag finds the counter
  // moved and does not sleep.
  running_ = false;
  WakeWriter();
  os::ThreadWait(writer_);
  os::ThreadClose(writer_);
}

ZR_ISP_STATUS Logger::LogStart(std::string_view root) {
  preferredFolder_ = root.empty() ? kLogFolderName : std::string(root) + '\\' + kLogFolderName;
  if (!LogOpenFile(os::File::Mode::kAppend)) return ZR_ISP_E_RESOURCE;
  // Set before the thread exists, or the writer could take it for a stop and return after one
  // drain.
  running_ = true;
  writer_ = os::ThreadCreate(nullptr, LogThreadProc, this);
  return writer_ ? ZR_ISP_OK : ZR_ISP_E_RESOURCE;
}

void Logger::LogEnqueue(int level, std::string_view line) {
  if (queue_.Push(level, line)) WakeWriter();
}

void Logger::WakeWriter() {
  ++wakeUps_;
  os::WakeAll(wakeUps_);
}

uint32_t Logger::LogThreadProc(void* logger) {
  static_cast<Logger*>(logger)->LogWriterThread();
  return 0;
}

void Logger::LogWriterThread() {
  for (;;) {
    // Both are read before the queue is, so that neither a line nor the stop can slip through.
    const uint32_t wakeUps = wakeUps_;
    const bool stopping = !running_;
    // Popped only after the write, because the producer may reuse the slot from then on.
    for (; const LogSlot* slot = queue_.Front(); queue_.Pop()) Write(*slot);
    if (stopping) return;
    os::WaitWhileEqual(wakeUps_, wakeUps);
  }
}

void Logger::Write(const LogSlot& slot) {
  if (slot.level > levelLimit_ || !file_.IsOpen()) return;
  file_.Write(slot.Line());
  if (file_.Size() < kRotationSize) return;

  // If this fails the file stays closed, and further lines are discarded.
  file_.Close();
  try {
    if (LogRotate() == ZR_ISP_OK) LogOpenFile(os::File::Mode::kTruncate);
  } catch (const std::bad_alloc&) {
  }
}

bool Logger::LogOpenFile(os::File::Mode mode) {
  for (const char* folder : {preferredFolder_.c_str(), kFallbackFolder}) {
    folder_ = folder;
    os::MakeDirs(folder_);
    if (file_.Open(folder_ + kCurrentFile, mode)) return true;
  }
  return false;
}

ZR_ISP_STATUS Logger::LogRotate() {
  const bool renamed = os::RenameFile(folder_ + kCurrentFile, folder_ + kPreviousFile);
  return renamed ? ZR_ISP_OK : ZR_ISP_E_LOG_FILE;
}

}  // namespace zrisp
