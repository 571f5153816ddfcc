// The lines that wait for the writer: a ring with one producer and one consumer, and no lock.

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

namespace zrisp {

struct LogSlot {
  static constexpr size_t kSize = 1024;

  std::string_view Line() const { return {text, length}; }

  char text[kSize];
  uint32_t length;
  int level;
};

class LogQueue {
 public:
  static constexpr uint32_t kCapacity = 60;

  // False if the queue is full.
  bool Push(int level, std::string_view line) {
    const uint32_t write = write_.load(std::memory_order_relaxed);
    if (Next(write) == read_.load(std::memory_order_acquire)) return false;
    LogSlot& slot = slots_[write];
    slot.length = static_cast<uint32_t>(line.copy(slot.text, LogSlot::kSize));
    slot.level = level;
    write_.store(Next(write), std::memory_order_release);
    return true;
  }

  // The oldest line, or null. It stays in place until Pop.
  const LogSlot* Front() const {
    const uint32_t read = read_.load(std::memory_order_acquire);
    return read == write_.load(std::memory_order_acquire) ? nullptr : &slots_[read];
  }

  void Pop() {
    read_.store(Next(read_.load(std::memory_order_relaxed)), std::memory_order_release);
  }

 private:
  // One position stays free, so that a full ring can be told from an empty one.
  static constexpr uint32_t Next(uint32_t index) { return (index + 1) % (kCapacity + 1); }

  std::array<LogSlot, kCapacity + 1> slots_;
  std::atomic<uint32_t> write_ = 0;
  std::atomic<uint32_t> read_ = 0;
};

}  // namespace zrisp
