#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/files.h"

// Fresh memory is never zero in a test, so that a result which depends on it is a wrong one.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "max_malloc_fill_size=16777216:allocator_may_return_null=1";
}

int main(int argc, char** argv) {
  mallopt(M_PERTURB, 0x5A);
  testing::InitGoogleTest(&argc, argv);
  setenv("ZRISP_SYSTEM_ROOT", zrisp::test::SystemRoot().c_str(), 1);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(zrisp::test::SystemRoot());
  return result;
}
