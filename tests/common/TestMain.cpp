// gtest's main, with the thread rules enforced.
#include <gtest/gtest.h>

#include "ThreadRules.h"

int main(int argc, char** argv) {
  ThreadRules::FailOnBreak();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
