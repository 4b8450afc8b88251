#include "diagnostics/AddressRedactor.h"

#include <cwctype>

namespace {

bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsSchemeChar(wchar_t c) {
  return IsAsciiAlpha(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The length of the scheme that opens text at pos ("https" of "https:..."), or 0.
size_t SchemeLength(const std::wstring& text, size_t pos) {
  if (pos >= text.size() || !IsAsciiAlpha(text[pos])) return 0;
  size_t end = pos + 1;
  while (end < text.size() && IsSchemeChar(text[end])) ++end;
  return end < text.size() && text[end] == L':' ? end - pos : 0;
}

// Browsers read these with an authority even without "//" (and with backslashes).
bool IsSpecialScheme(const std::wstring& scheme) {
  return scheme == L"http" || scheme == L"https" || scheme == L"ws" || scheme == L"wss" ||
         scheme == L"ftp" || scheme == L"file";
}

// Their text is page content or script: nothing after the scheme is kept.
bool IsContentScheme(const std::wstring& scheme) {
  return scheme == L"data" || scheme == L"javascript" || scheme == L"vbscript";
}

bool IsSlash(wchar_t c) { return c == L'/' || c == L'\\'; }

bool EndsAddressToken(wchar_t c) {
  return std::iswspace(c) || c < L' ' || c == L'"' || c == L'<' || c == L'>' || c == 0x7F;
}

// Cuts text at the first '?' or '#'.
std::wstring WithoutQueryAndFragment(const std::wstring& text) {
  return text.substr(0, text.find_first_of(L"?#"));
}

}  // namespace

std::wstring AddressRedactor::RedactAddress(const std::wstring& address) {
  const size_t schemeLength = SchemeLength(address, 0);
  if (schemeLength == 0) return WithoutQueryAndFragment(address);
  const std::wstring scheme = Lower(address.substr(0, schemeLength));
  size_t rest = schemeLength + 1;
  const bool hasSlashes =
      rest + 1 < address.size() && IsSlash(address[rest]) && IsSlash(address[rest + 1]);
  if (!hasSlashes && !IsSpecialScheme(scheme)) {
    if (scheme == L"about") return WithoutQueryAndFragment(address);
    return address.substr(0, rest) + kElided;
  }
  while (rest < address.size() && IsSlash(address[rest])) ++rest;
  const std::wstring opening = address.substr(0, rest);
  // The authority ends at the path, the query or the fragment; user:password ends at
  // its last '@'.
  size_t authorityEnd = address.find_first_of(L"/\\?#", rest);
  if (authorityEnd == std::wstring::npos) authorityEnd = address.size();
  std::wstring authority = address.substr(rest, authorityEnd - rest);
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  return opening + authority + WithoutQueryAndFragment(address.substr(authorityEnd));
}

std::wstring AddressRedactor::RedactLine(const std::wstring& line) {
  std::wstring out;
  out.reserve(line.size());
  size_t pos = 0;
  while (pos < line.size()) {
    const bool wordStart = pos == 0 || !IsSchemeChar(line[pos - 1]);
    const size_t schemeLength = wordStart ? SchemeLength(line, pos) : 0;
    // One letter before ':' is a drive letter, not a scheme.
    if (schemeLength >= 2) {
      const std::wstring scheme = Lower(line.substr(pos, schemeLength));
      const size_t rest = pos + schemeLength + 1;
      const bool hasSlashes =
          rest + 1 < line.size() && IsSlash(line[rest]) && IsSlash(line[rest + 1]);
      size_t end = rest;
      if (IsContentScheme(scheme)) {
        end = line.size();
      } else if (hasSlashes || IsSpecialScheme(scheme) || scheme == L"about" ||
                 scheme == L"mailto" || scheme == L"blob") {
        while (end < line.size() && !EndsAddressToken(line[end])) ++end;
      }
      // Other "word:text" ("Reason:", "host:8080") is no address.
      if (end > rest) {
        out += RedactAddress(line.substr(pos, end - pos));
        pos = end;
        continue;
      }
    }
    out += line[pos++];
  }
  return out;
}
