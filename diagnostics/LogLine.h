#pragma once
// A line as the support log and the debugger get it: one line (control characters and
// line separators shown as '?', so a line read from a page cannot forge others), its
// addresses redacted and cut (AddressRedactor), the user's name in paths hidden
// (UserPathRedactor), and at most kMaxChars long, a longer one cut and marked.

#include <string>

class LogLine {
 public:
  static constexpr size_t kMaxChars = 4096;
  // The most of a text that is read: room for redaction to shorten long addresses to
  // within kMaxChars, and a bound on the work a line can cost.
  static constexpr size_t kMaxRawChars = 16384;

  // wasCut: the text is the start of a longer line that its writer cut; it is marked
  // as cut, as is a text longer than kMaxRawChars. The result is the same when cleaned
  // again.
  static std::wstring Clean(const std::wstring& text, bool wasCut = false);
};
