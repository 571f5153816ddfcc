/*
 * Runs all registered tests, after calling SystemRoot once.
 */
#include <gtest/gtest.h>

#include "tests/support/files.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zrisp::test::SystemRoot();
  return RUN_ALL_TESTS();
}
