// Which widget a page's report names, and how the window shows it.
#include <gtest/gtest.h>

#include "cef/runtime/window/ColourDialog.h"
#include "cef/runtime/window/DateValue.h"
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

TEST(DateValue, EachKindsValueIsADayOfTheCalendarAndTheDayChosenWritesItBack) {
  using K = DateValue::Kind;
  using D = DateValue::Day;
  struct Case {
    K kind;
    const char* value;
    D day;               // what the calendar shows first
    const char* chosen;  // day chosen, written back as the input has it
  } cases[] = {
      {K::Date, "2020-05-10", {2020, 5, 10}, "2020-05-10"},
      {K::Date, "2024-02-29", {2024, 2, 29}, "2024-02-29"},
      {K::Month, "2020-05", {2020, 5, 1}, "2020-05"},
      // ISO weeks: the Monday; a year's first days may be the last year's last week
      {K::Week, "2020-W20", {2020, 5, 11}, "2020-W20"},
      {K::Week, "2020-W53", {2020, 12, 28}, "2020-W53"},
      {K::Week, "2026-W01", {2025, 12, 29}, "2026-W01"},
      {K::DateTime, "2020-05-10T13:45", {2020, 5, 10}, "2020-05-10T13:45"},
      {K::DateTime, "2020-05-10T13:45:30.5", {2020, 5, 10}, "2020-05-10T13:45:30.5"},
  };
  for (const Case& c : cases) {
    const std::optional<D> day = DateValue::Parse(c.kind, c.value);
    ASSERT_TRUE(day) << c.value;
    EXPECT_TRUE(*day == c.day) << c.value;
    EXPECT_EQ(DateValue::Format(c.kind, *day, c.value), c.chosen) << c.value;
  }
  // Any day of a week is that week; a day of the next year's first week is that week.
  EXPECT_EQ(DateValue::Format(K::Week, {2027, 1, 1}, ""), "2026-W53");
  EXPECT_EQ(DateValue::Format(K::Week, {2024, 12, 31}, ""), "2025-W01");
  EXPECT_EQ(DateValue::Format(K::Month, {2020, 5, 31}, "2020-01"), "2020-05");
  // A local date and time that had none chosen starts at midnight.
  EXPECT_EQ(DateValue::Format(K::DateTime, {2020, 5, 10}, ""), "2020-05-10T00:00");

  // What no input of the kind holds: the calendar starts at today.
  const std::pair<K, const char*> bad[] = {
      {K::Date, ""},          {K::Date, "2020-5-10"},   {K::Date, "2021-02-29"}, {K::Date, "2020-13-01"},
      {K::Date, "2020-05-10T10:00"}, {K::Month, "2020-05-01"}, {K::Week, "2021-W53"}, {K::Week, "2020-W00"},
      {K::Week, "2020-20"},   {K::DateTime, "2020-05-10"}, {K::Date, "0000-01-01"}, {K::Date, "abcd-01-01"},
  };
  for (const auto& b : bad) EXPECT_FALSE(DateValue::Parse(b.first, b.second)) << b.second;

  EXPECT_EQ(DateValue::KindOf("datetime-local"), K::DateTime);
  EXPECT_FALSE(DateValue::KindOf("time"));
}

TEST(DateValue, ADateInputsStepCountsDaysFromItsMin) {
  using K = DateValue::Kind;
  const DateValue::Day min = {2020, 5, 1};
  EXPECT_TRUE(DateValue::OnStep(K::Date, {2020, 5, 8}, min, 7));
  EXPECT_FALSE(DateValue::OnStep(K::Date, {2020, 5, 9}, min, 7));
  EXPECT_TRUE(DateValue::OnStep(K::Date, {1970, 1, 15}, std::nullopt, 7));  // from 1970-01-01
  EXPECT_FALSE(DateValue::OnStep(K::Date, {1970, 1, 16}, std::nullopt, 7));
  EXPECT_TRUE(DateValue::OnStep(K::Date, {2020, 5, 9}, min, 1));
  EXPECT_TRUE(DateValue::OnStep(K::Date, {2020, 5, 9}, min, 0));  // "any" or nonsense
  EXPECT_TRUE(DateValue::OnStep(K::Month, {2020, 5, 9}, min, 7));  // a month's step is in months
  for (long long serial : {-719468LL, -1LL, 0LL, 18392LL, 2932896LL})
    EXPECT_EQ(DateValue::Serial(DateValue::FromSerial(serial)), serial);
  EXPECT_EQ(DateValue::Serial({2020, 5, 10}), 18392);
}

}  // namespace
