/*
 * Places each buffer so that its end meets an inaccessible page, where an overrun faults at once.
 * The space in front holds a known byte, which the destructor counts to find writes before the
 * buffer; with AddressSanitizer such accesses are reported when they happen.
 */
#include "tests/support/guarded.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace zrisp::test {
namespace {

constexpr size_t kPage = 4096;
constexpr uint8_t kRubbish = 0xCD;

// What lies before the inaccessible page: the bytes, and at least 256 more in front of them.
size_t AccessibleBytes(size_t size) { return (size + 256 + kPage - 1) / kPage * kPage; }

}  // namespace

GuardedBytes::GuardedBytes(size_t size) : size_(size) {
  const size_t accessible = AccessibleBytes(size);
  // Everything starts inaccessible and only the front is opened, which leaves the last page
  // closed. For 6 bytes one page is opened, and the data starts at offset 4090.
  void* mapping = mmap(nullptr, accessible + kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  mprotect(mapping, accessible, PROT_READ | PROT_WRITE);
  mapping_ = static_cast<uint8_t*>(mapping);
  data_ = mapping_ + accessible - size;
  std::fill_n(mapping_, accessible, kRubbish);
  // Must follow the fill, which writes to these bytes.
  ASAN_POISON_MEMORY_REGION(mapping_, data_ - mapping_);
}

GuardedBytes::GuardedBytes(const GuardedBytes& other) : GuardedBytes(other.size_) {
  std::copy_n(other.data_, size_, data_);
}

// The argument is already a copy, so self-assignment works. The old memory leaves with it and is
// checked by its destructor.
GuardedBytes& GuardedBytes::operator=(GuardedBytes other) {
  std::swap(mapping_, other.mapping_);
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

GuardedBytes::~GuardedBytes() {
  // The count below reads these bytes, so the poison has to go first.
  ASAN_UNPOISON_MEMORY_REGION(mapping_, data_ - mapping_);
  EXPECT_EQ(std::count(mapping_, data_, kRubbish), data_ - mapping_) << "written before a buffer";
  munmap(mapping_, AccessibleBytes(size_) + kPage);
}

}  // namespace zrisp::test
