#pragma once
// The values of a page's date inputs (date, month, week, datetime-local) as days of a
// calendar, and back: a month is its first day, a week (ISO) its Monday, a local date and
// time its day, the time kept as it was. Pure.

#include <optional>
#include <string>

class DateValue {
 public:
  enum class Kind { Date, Month, Week, DateTime };
  struct Day {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const Day& o) const { return year == o.year && month == o.month && day == o.day; }
  };

  // An input's type ("date", "month", "week", "datetime-local"); none for any other.
  static std::optional<Kind> KindOf(const std::string& type);
  // The day a value of kind names; none for an empty or malformed one.
  static std::optional<Day> Parse(Kind kind, const std::string& value);
  // The value of kind for day; a local date and time keeps was's time (midnight without).
  static std::string Format(Kind kind, const Day& day, const std::string& was);
  // Whether day may be chosen in a date input with step (days, from min or 1970-01-01 as
  // a browser counts): any day of the other kinds, whose steps are not in days.
  static bool OnStep(Kind kind, const Day& day, const std::optional<Day>& min, double step);
  // Days since 1970-01-01.
  static long long Serial(const Day& day);
  static Day FromSerial(long long serial);
};
