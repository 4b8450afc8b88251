// Which page writes reach the clipboard: the window of the player's input, the size, the
// count per input.
#include "cef/runtime/window/ClipboardWriteGate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Verdict = ClipboardWriteGate::Verdict;
// The window includes both its ends: after an input at 1000, writes at 1000 and at 1000 + kWindow
// pass, and one at 1001 + kWindow does not.
constexpr int64_t kWindow = ClipboardWriteGate::kActivationMs;
// The limit itself is allowed: kMax bytes pass, kMax + 1 do not.
constexpr size_t kMax = ClipboardWriteGate::kMaxTextBytes;

TEST(ClipboardWriteGateTest, WritesFollowThePlayersInputWithinItsWindowAndItsBounds) {
  struct Write {
    int64_t atMs;
    size_t bytes;
    Verdict expected;
  };
  struct Row {
    const char* name;
    std::vector<int64_t> inputsMs;
    std::vector<Write> writes;
  };
  const Row rows[] = {
      {"no input ever", {}, {{0, 1, Verdict::NoActivation}, {100000, 1, Verdict::NoActivation}}},
      {"at the input and at the window's last millisecond", {1000},
       {{1000, 1, Verdict::Write}, {1000 + kWindow, 1, Verdict::Write}}},
      {"one millisecond past the window", {1000}, {{1001 + kWindow, 1, Verdict::NoActivation}}},
      {"a clock gone back is no input", {1000}, {{999, 1, Verdict::NoActivation}}},
      {"exactly the limit, then one byte over (refused, and not counted)", {0},
       {{1, kMax, Verdict::Write}, {2, kMax + 1, Verdict::TooLarge}}},
      {"too large is said even without input", {}, {{0, kMax + 1, Verdict::TooLarge}}},
      {"a loop after one click stops at the count", {0},
       {{1, 1, Verdict::Write}, {2, 1, Verdict::Write}, {3, 1, Verdict::Write}, {4, 1, Verdict::Write},
        {5, 1, Verdict::OverRate}, {6, 1, Verdict::OverRate}}},
      {"a new input gives a new count", {0, 10},
       {{1, 1, Verdict::Write}, {2, 1, Verdict::Write}, {3, 1, Verdict::Write}, {4, 1, Verdict::Write},
        {11, 1, Verdict::Write}}},
  };
  // The rows spell out their verdicts by hand, the fifth write being the first OverRate, so
  // another limit has to change them too.
  static_assert(ClipboardWriteGate::kWritesPerInput == 4, "the loop's row counts four writes");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A gate remembers its input and its count between calls, so no row may share one.
    ClipboardWriteGate gate;
    size_t input = 0;
    // With inputs at 0 and 10, the first is given before the write at 1 and the second only before
    // the one at 11: four writes use up the first count, and the fifth passes on the new one.
    for (const Write& write : row.writes) {
      // Inputs come in time order between the writes.
      while (input < row.inputsMs.size() && row.inputsMs[input] <= write.atMs) gate.OnUserInput(row.inputsMs[input++]);
      EXPECT_EQ(gate.Decide(write.atMs, write.bytes), write.expected) << "the write at " << write.atMs;
    }
  }
}

}  // namespace
