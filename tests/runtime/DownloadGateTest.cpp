// Which downloads a page may start: the player's input first, then a rate.
#include "cef/runtime/page/DownloadGate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Verdict = DownloadGate::Verdict;
constexpr int64_t kRefill = DownloadGate::kRefillMs;

TEST(DownloadGateTest, DownloadsNeedTheirInputAndComeAtMostInBurstsThenAtTheRate) {
  // The time is handed to the gate as a number, so the rows cover long pauses and a clock running
  // backwards without sleeping.
  struct Try {
    bool input;
    int64_t atMs;
    Verdict expected;
  };
  struct Row {
    const char* name;
    std::vector<Try> tries;
  };
  // Rows that use up the burst spell out three starts before the refusal, so another kBurst must
  // fail the build here until they are rewritten.
  static_assert(DownloadGate::kBurst == 3, "the rows count a burst of three");
  // In the refill row three starts at 0 spend the burst, kRefill - 1 is still too early, kRefill
  // gives one start back, and kRefill + 1 is refused because that one is already spent. After 100
  // refills just three starts are available, not a hundred.
  const Row rows[] = {
      {"without input never, and it costs nothing", {{false, 0, Verdict::NoGesture}, {false, 1, Verdict::NoGesture},
                                                     {true, 2, Verdict::Start}}},
      {"a burst, then refused", {{true, 0, Verdict::Start}, {true, 1, Verdict::Start}, {true, 2, Verdict::Start},
                                 {true, 3, Verdict::OverLimit}}},
      {"one more each refill",
       {{true, 0, Verdict::Start}, {true, 0, Verdict::Start}, {true, 0, Verdict::Start},
        {true, kRefill - 1, Verdict::OverLimit}, {true, kRefill, Verdict::Start}, {true, kRefill + 1, Verdict::OverLimit}}},
      {"a long pause gives back only the burst",
       {{true, 0, Verdict::Start}, {true, 0, Verdict::Start}, {true, 0, Verdict::Start}, {true, 100 * kRefill, Verdict::Start},
        {true, 100 * kRefill, Verdict::Start}, {true, 100 * kRefill, Verdict::Start}, {true, 100 * kRefill, Verdict::OverLimit}}},
      {"a clock gone back gives nothing back",
       {{true, 5 * kRefill, Verdict::Start}, {true, 5 * kRefill, Verdict::Start}, {true, 5 * kRefill, Verdict::Start},
        {true, 0, Verdict::OverLimit}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The gate remembers earlier tries, so each row gets a new one and its tries run in the order
    // written.
    DownloadGate gate;
    for (size_t i = 0; i < row.tries.size(); ++i)
      EXPECT_EQ(gate.Decide(row.tries[i].input, row.tries[i].atMs), row.tries[i].expected) << "try " << i;
  }
}

}  // namespace
