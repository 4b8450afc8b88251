// Which widget a page's report names, and how the window shows it.
#include <gtest/gtest.h>

#include "cef/runtime/window/ColourDialog.h"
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

TEST(ColourDialog, AColourInputsValueReadsAndWritesBackAsTheInputHasIt) {
  EXPECT_EQ(ColourDialog::Parse("#336699"), RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(ColourDialog::Parse("#C8FFe0"), RGB(0xc8, 0xff, 0xe0));
  EXPECT_EQ(ColourDialog::Format(RGB(0xc8, 0xff, 0x0e)), "#c8ff0e");
  EXPECT_EQ(ColourDialog::Format(*ColourDialog::Parse("#000000")), "#000000");
  // What a colour input never holds: no first colour of its own (the dialog starts black).
  for (const char* value : {"", "#", "336699", "#36f", "#3366990", "#33669g", "red", " #336699"})
    EXPECT_FALSE(ColourDialog::Parse(value)) << value;
}

}  // namespace
