#pragma once
// What of a web address may be written to the support log: game tickets and session
// ids travel in query strings, fragments and ";name=value" parameters, credentials
// before a host's '@', and the text of an address without an authority (data:,
// javascript:, tel:, an app's own "weixin:pay?token=") is page text or the app's
// payload. Pure functions of their text.

#include <string>

class AddressRedactor {
 public:
  // A redacted address longer than this is cut and ends in kElided: one address cannot
  // fill a line.
  static constexpr size_t kMaxAddressChars = 200;

  // The address without user:password, query string, fragment and ';' parameters,
  // at most kMaxAddressChars (then marked). An address with no authority (data:,
  // javascript:, mailto:, tel:, intent:...) keeps its scheme only, followed by kElided;
  // about: pages keep their name. Scheme-less "//host/..." keeps its host and path.
  static std::wstring RedactAddress(const std::wstring& address);

  // Every address in a line of free text redacted as above. An address is any
  // "scheme:" (two letters or more, not followed by a blank, ':' or the end, and not a
  // dotted host's ":port"), a "//host", a "www." or a dotted host followed by '/', '?',
  // '#' or ":port". It runs to the next blank, control character, quote or angle
  // bracket; a data:, javascript: or vbscript: address runs to the end of the line,
  // since its text may hold blanks.
  static std::wstring RedactLine(const std::wstring& line);

  static constexpr const wchar_t* kElided = L"\u2026";

  // text cut to at most maxChars characters and marked with kElided when it was
  // longer; a surrogate pair is never split.
  static std::wstring Cap(const std::wstring& text, size_t maxChars);
};
