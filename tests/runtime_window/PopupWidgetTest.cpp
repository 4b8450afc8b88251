// Which widget a page's report names, and how the window shows it.
#include <gtest/gtest.h>

#include "cef/runtime/window/PopupWidget.h"

namespace {

TEST(PopupWidget, EachReportedKindOpensItsWidgetAndAnythingElseNone) {
  using K = PopupWidget::Kind;
  using S = PopupWidget::Shown;
  struct Case {
    const char* payload;
    K kind;
    S shown;
  } cases[] = {
      {"select", K::SelectList, S::InPage},
      {"date", K::DatePicker, S::EngineWidget},
      {"month", K::DatePicker, S::EngineWidget},
      {"week", K::DatePicker, S::EngineWidget},
      {"datetime-local", K::DatePicker, S::EngineWidget},
      {"time", K::TimePicker, S::EngineWidget},
      {"color", K::ColourPicker, S::EngineWidget},
      {"datalist", K::Suggestions, S::EngineWidget},
      // closed, and what no widget is (a page's binding call may carry anything)
      {"", K::None, S::Nothing},
      {"text", K::None, S::Nothing},
      {"SELECT", K::None, S::Nothing},
      {"select ", K::None, S::Nothing},
      {"{\"kind\":\"select\"}", K::None, S::Nothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupWidget::Parse(c.payload), c.kind) << c.payload;
    EXPECT_EQ(PopupWidget::ShownBy(PopupWidget::Parse(c.payload)), c.shown) << c.payload;
  }
}

}  // namespace
