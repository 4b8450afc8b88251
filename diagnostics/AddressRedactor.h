#pragma once
// What of a web address may be written to the support log: game tickets and session
// ids travel in query strings and fragments, credentials before a host's '@', and
// data: and javascript: addresses carry page text. Pure functions of their text.

#include <string>

class AddressRedactor {
 public:
  // The address without user:password, query string and fragment. An address with no
  // authority (data:, javascript:, mailto: and the like) keeps its scheme only,
  // followed by kElided; about: pages keep their name.
  static std::wstring RedactAddress(const std::wstring& address);

  // Every address in a line of free text redacted as above. An address with an
  // authority runs to the next blank or quote; a data:, javascript: or vbscript:
  // address runs to the end of the line, since its text may hold blanks.
  static std::wstring RedactLine(const std::wstring& line);

  static constexpr const wchar_t* kElided = L"\u2026";
};
