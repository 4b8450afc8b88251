// On screen or off, told once per change, from what the window sees of itself and its root.
#include "cef/runtime/window/VisibilityTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Change = VisibilityTracker::Change;

// The first look of a row shows that a new tracker counts as on screen: looking visible gives
// None, looking hidden gives Hidden. On screen means visible and not iconic, so in the fourth row
// false/false gives Hidden, false/true and true/true stay off screen and give None, and true/false
// gives Shown.
TEST(VisibilityTrackerTest, EachChangeIsToldOnce) {
  struct Look {
    bool visible;
    bool rootIconic;
    Change told;
  };
  struct Row {
    const char* name;
    std::vector<Look> looks;
  };
  const Row rows[] = {
      {"a page starts out shown", {{true, false, Change::None}, {true, false, Change::None}}},
      {"hidden, looked at again, shown",
       {{false, false, Change::Hidden}, {false, false, Change::None}, {true, false, Change::Shown},
        {true, false, Change::None}}},
      {"the root minimised while the window stays visible",
       {{true, true, Change::Hidden}, {true, true, Change::None}, {true, false, Change::Shown}}},
      {"hidden, then minimised as well, is one change",
       {{false, false, Change::Hidden}, {false, true, Change::None}, {true, true, Change::None},
        {true, false, Change::Shown}}},
      {"made hidden", {{false, false, Change::Hidden}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new tracker for each row, since the looks within a row build on the state the earlier ones
    // left.
    VisibilityTracker tracker;
    for (size_t i = 0; i < row.looks.size(); ++i) {
      const Look& look = row.looks[i];
      SCOPED_TRACE("look " + std::to_string(i + 1));
      // Update comes first, so IsOnScreen is checked against the state after this look.
      EXPECT_EQ(look.told, tracker.Update(look.visible, look.rootIconic));
      EXPECT_EQ(look.visible && !look.rootIconic, tracker.IsOnScreen());
    }
  }
}

}  // namespace
