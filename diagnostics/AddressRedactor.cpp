#include "diagnostics/AddressRedactor.h"

#include <cwctype>

namespace {

bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsSchemeChar(wchar_t c) { return IsAsciiAlpha(c) || IsDigit(c) || c == L'+' || c == L'-' || c == L'.'; }
// Letters of other scripts count: hosts may be written in them.
bool IsHostChar(wchar_t c) {
  return IsAsciiAlpha(c) || IsDigit(c) || c == L'-' || c == L'.' || c == L'_' || c >= 0xA0;
}
bool IsSlash(wchar_t c) { return c == L'/' || c == L'\\'; }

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

bool EndsAddressToken(wchar_t c) {
  return std::iswspace(c) || c < L' ' || c == L'"' || c == L'<' || c == L'>' || c == 0x7F;
}

size_t TokenEnd(const std::wstring& line, size_t from) {
  while (from < line.size() && !EndsAddressToken(line[from])) ++from;
  return from;
}

// Cuts text at the first '?' (query), '#' (fragment) or ';' (path parameters such as
// jsessionid).
std::wstring WithoutQuery(const std::wstring& text) { return text.substr(0, text.find_first_of(L"?#;")); }

// "host/path..." (what follows "//", or a scheme-less address): the host without the
// credentials before its last '@', then the path, both without query.
std::wstring AuthorityAndPath(const std::wstring& text) {
  size_t authorityEnd = text.find_first_of(L"/\\?#");
  if (authorityEnd == std::wstring::npos) authorityEnd = text.size();
  std::wstring authority = text.substr(0, authorityEnd);
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  return WithoutQuery(authority) + WithoutQuery(text.substr(authorityEnd));
}

size_t LeadingSlashes(const std::wstring& text, size_t from) {
  size_t end = from;
  while (end < text.size() && IsSlash(text[end])) ++end;
  return end - from;
}

enum class Form { None, Scheme, Host };

// Whether an address of the line begins at pos, and where it ends. schemeRunEnd keeps
// where the last run of scheme characters ended, so that a long run ("a1a1a1...") is
// read once, not once for each of its letters.
Form AddressAt(const std::wstring& line, size_t pos, size_t* schemeRunEnd, size_t* end) {
  const wchar_t c = line[pos];
  const wchar_t prev = pos > 0 ? line[pos - 1] : L' ';
  // "scheme:", also glued to what comes before ("1https:", "url=https:").
  size_t schemeLength = 0;
  if (!IsAsciiAlpha(prev) && IsAsciiAlpha(c)) {
    if (*schemeRunEnd <= pos) {
      size_t runEnd = pos + 1;
      while (runEnd < line.size() && IsSchemeChar(line[runEnd])) ++runEnd;
      *schemeRunEnd = runEnd;
    }
    if (*schemeRunEnd < line.size() && line[*schemeRunEnd] == L':') schemeLength = *schemeRunEnd - pos;
  }
  // One letter before ':' is a drive letter, not a scheme.
  if (schemeLength >= 2) {
    const size_t colon = pos + schemeLength;
    const wchar_t next = colon + 1 < line.size() ? line[colon + 1] : L' ';
    // "Reason: ...", "Class::Member" and a word ending a line are no addresses.
    if (EndsAddressToken(next) || next == L':') return Form::None;
    const std::wstring scheme = Lower(line.substr(pos, schemeLength));
    if (IsDigit(next) && (scheme == L"localhost" || scheme.find(L'.') != std::wstring::npos)) {
      // A host's port ("games.example.com:8443/..."), not a scheme.
      size_t digits = colon + 1;
      while (digits < line.size() && IsDigit(line[digits])) ++digits;
      if (digits == line.size() || EndsAddressToken(line[digits]) || IsSlash(line[digits]) ||
          line[digits] == L'?' || line[digits] == L'#' || line[digits] == L';') {
        *end = TokenEnd(line, pos);
        return Form::Host;
      }
    }
    *end = IsContentScheme(scheme) ? line.size() : TokenEnd(line, colon + 1);
    return Form::Scheme;
  }
  if (IsSlash(prev)) return Form::None;
  // "//host/..." without a scheme.
  if (c == L'/' && pos + 2 < line.size() && line[pos + 1] == L'/' && IsHostChar(line[pos + 2])) {
    *end = TokenEnd(line, pos);
    return Form::Scheme;
  }
  if (IsHostChar(prev) || prev == L'@' || !IsHostChar(c)) return Form::None;
  // "www.host..." or a dotted host followed by its path, query, fragment or port.
  size_t hostEnd = pos;
  while (hostEnd < line.size() && IsHostChar(line[hostEnd])) ++hostEnd;
  const std::wstring host = Lower(line.substr(pos, hostEnd - pos));
  const bool www = host.compare(0, 4, L"www.") == 0 && host.size() > 4;
  const wchar_t after = hostEnd < line.size() ? line[hostEnd] : L' ';
  const bool followed = IsSlash(after) || after == L'?' || after == L'#' ||
                        (after == L':' && hostEnd + 1 < line.size() && IsDigit(line[hostEnd + 1]));
  if (www || (host.find(L'.') != std::wstring::npos && followed)) {
    *end = TokenEnd(line, pos);
    return Form::Host;
  }
  return Form::None;
}

}  // namespace

std::wstring AddressRedactor::Cap(const std::wstring& text, size_t maxChars) {
  if (text.size() <= maxChars) return text;
  size_t keep = maxChars;
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return text.substr(0, keep) + kElided;
}

std::wstring AddressRedactor::RedactAddress(const std::wstring& address) {
  std::wstring out;
  const size_t schemeLength = SchemeLength(address, 0);
  if (schemeLength == 0) {
    const size_t slashes = LeadingSlashes(address, 0);
    out = slashes >= 2 ? address.substr(0, slashes) + AuthorityAndPath(address.substr(slashes))
                       : WithoutQuery(address);
    return Cap(out, kMaxAddressChars);
  }
  const std::wstring scheme = Lower(address.substr(0, schemeLength));
  const size_t rest = schemeLength + 1;
  const size_t slashes = LeadingSlashes(address, rest);
  if (slashes < 2 && !IsSpecialScheme(scheme)) {
    out = scheme == L"about" ? WithoutQuery(address) : address.substr(0, rest) + kElided;
  } else {
    out = address.substr(0, rest + slashes) + AuthorityAndPath(address.substr(rest + slashes));
  }
  return Cap(out, kMaxAddressChars);
}

std::wstring AddressRedactor::RedactLine(const std::wstring& line) {
  std::wstring out;
  out.reserve(line.size());
  size_t copied = 0;
  size_t pos = 0;
  size_t schemeRunEnd = 0;
  while (pos < line.size()) {
    size_t end = pos;
    const Form form = AddressAt(line, pos, &schemeRunEnd, &end);
    if (form == Form::None) {
      ++pos;
      continue;
    }
    out.append(line, copied, pos - copied);
    const std::wstring address = line.substr(pos, end - pos);
    out += form == Form::Host ? Cap(AuthorityAndPath(address), kMaxAddressChars) : RedactAddress(address);
    pos = copied = end;
  }
  out.append(line, copied, std::wstring::npos);
  return out;
}
