#include <gtest/gtest.h>

#include "diagnostics/LogBudget.h"

TEST(LogBudget, ABurstOfLinesAndBytesThenTheirRates) {
  // 3 lines or 300 bytes at once; 1 line and 100 bytes a second.
  enum Expect { Taken, Refused };
  struct Row {
    const char* what;
    int64_t nowMs;
    uint64_t bytes;
    Expect expected;
  };
  const Row rows[] = {
      {"first line", 0, 100, Taken},
      {"second", 0, 100, Taken},
      {"third takes the last of the bytes", 0, 100, Taken},
      {"no line left", 0, 1, Refused},
      {"half a second: half a line", 500, 10, Refused},
      {"a second: a line, but 100 bytes only", 1000, 101, Refused},
      {"the line fits", 1000, 100, Taken},
      {"a time that goes back adds nothing", 10, 1, Refused},
      {"after a long pause the burst is back, no more", 3600 * 1000, 300, Taken},
      {"  and no more bytes", 3600 * 1000, 1, Refused},
      {"a line larger than the burst never fits", 3600 * 1000 * 2, 301, Refused},
      {"  but does not use up the budget", 3600 * 1000 * 2, 300, Taken},
  };
  LogBudget budget({3, 1, 300, 100});
  for (const Row& row : rows)
    EXPECT_EQ(budget.Take(row.bytes, row.nowMs) ? Taken : Refused, row.expected) << row.what;
}
