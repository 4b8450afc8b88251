#include "cef/runtime/window/DateValue.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int kDaysPerWeek = 7;
constexpr int kMaxYear = 275760;  // the latest year an input takes

bool Digits(const std::string& s, size_t at, size_t count, int* out) {
  if (at + count > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}
// 1 Monday .. 7 Sunday.
int Weekday(const DateValue::Day& d) {
  const long long s = DateValue::Serial(d);  // 1970-01-01 was a Thursday
  return static_cast<int>(((s + 3) % kDaysPerWeek + kDaysPerWeek) % kDaysPerWeek) + 1;
}
bool Valid(int y, int m, int d) { return y >= 1 && y <= kMaxYear && m >= 1 && m <= 12 && d >= 1 && d <= DaysIn(y, m); }
// The year part: four or more digits, then the dash at the returned place.
bool Year(const std::string& s, int* year, size_t* dash) {
  size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  if (n < 4 || n > 6 || n >= s.size() || s[n] != '-') return false;
  *dash = n;
  return Digits(s, 0, n, year);
}
}  // namespace

std::optional<DateValue::Kind> DateValue::KindOf(const std::string& type) {
  if (type == "date") return Kind::Date;
  if (type == "month") return Kind::Month;
  if (type == "week") return Kind::Week;
  if (type == "datetime-local") return Kind::DateTime;
  return std::nullopt;
}

long long DateValue::Serial(const Day& day) {
  // Days from the civil calendar (the proleptic Gregorian one).
  const long long y = day.year - (day.month <= 2);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (day.month + (day.month > 2 ? -3 : 9)) + 2) / 5 + day.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateValue::Day DateValue::FromSerial(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::optional<DateValue::Day> DateValue::Parse(Kind kind, const std::string& value) {
  int y = 0, m = 0, d = 1;
  size_t dash = 0;
  if (!Year(value, &y, &dash)) return std::nullopt;
  const size_t at = dash + 1;
  if (kind == Kind::Week) {
    int w = 0;
    if (value.size() != at + 3 || value[at] != 'W' || !Digits(value, at + 1, 2, &w) || y < 1 || y > kMaxYear)
      return std::nullopt;
    const Day jan4 = {y, 1, 4};
    const long long monday = Serial(jan4) - (Weekday(jan4) - 1) + (w - 1) * kDaysPerWeek;
    // The last week of a year is 52 or 53: its Thursday is in the year.
    if (w < 1 || FromSerial(monday + 3).year != y) return std::nullopt;
    return FromSerial(monday);
  }
  if (!Digits(value, at, 2, &m)) return std::nullopt;
  size_t end = at + 2;
  if (kind != Kind::Month) {
    if (value.size() < end + 3 || value[end] != '-' || !Digits(value, end + 1, 2, &d)) return std::nullopt;
    end += 3;
  }
  if (kind == Kind::DateTime) {
    if (value.size() <= end || (value[end] != 'T' && value[end] != ' ')) return std::nullopt;
  } else if (value.size() != end) {
    return std::nullopt;
  }
  if (!Valid(y, m, d)) return std::nullopt;
  return Day{y, m, d};
}

std::string DateValue::Format(Kind kind, const Day& day, const std::string& was) {
  char text[32];
  switch (kind) {
    case Kind::Month:
      std::snprintf(text, sizeof(text), "%04d-%02d", day.year, day.month);
      return text;
    case Kind::Week: {
      const long long thursday = Serial(day) - (Weekday(day) - 1) + 3;
      const Day t = FromSerial(thursday);
      const int week = static_cast<int>((thursday - Serial({t.year, 1, 1})) / kDaysPerWeek) + 1;
      std::snprintf(text, sizeof(text), "%04d-W%02d", t.year, week);
      return text;
    }
    case Kind::DateTime: {
      std::snprintf(text, sizeof(text), "%04d-%02d-%02d", day.year, day.month, day.day);
      const size_t t = was.find_first_of("T ");
      const bool hasTime = Parse(Kind::DateTime, was) && t != std::string::npos;
      return std::string(text) + (hasTime ? "T" + was.substr(t + 1) : std::string("T00:00"));
    }
    case Kind::Date:
    default:
      std::snprintf(text, sizeof(text), "%04d-%02d-%02d", day.year, day.month, day.day);
      return text;
  }
}

bool DateValue::OnStep(Kind kind, const Day& day, const std::optional<Day>& min, double step) {
  if (kind != Kind::Date || !(step >= 1) || !std::isfinite(step)) return true;
  const long long days = static_cast<long long>(std::llround(step));
  if (days <= 1) return true;
  const long long from = Serial(day) - (min ? Serial(*min) : 0);
  return ((from % days) + days) % days == 0;
}
