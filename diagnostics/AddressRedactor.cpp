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

bool IsHexDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// Where the query ('?'), fragment ('#') or path parameters (';', such as jsessionid)
// begin, also when JSON text writes the mark as an escape ("\u003f"); npos when none.
size_t QueryStart(const std::wstring& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'?' || c == L'#' || c == L';') return i;
    if (c == L'\\' && i + 5 < text.size() && (text[i + 1] == L'u' || text[i + 1] == L'U') && text[i + 2] == L'0' &&
        text[i + 3] == L'0') {
      const std::wstring code = Lower(text.substr(i + 4, 2));
      if (code == L"3f" || code == L"23" || code == L"3b") return i;
    }
  }
  return std::wstring::npos;
}

std::wstring WithoutQuery(const std::wstring& text) { return text.substr(0, QueryStart(text)); }

// Whether text holds a query, fragment or parameters with something in them.
bool HasQueryText(const std::wstring& text) {
  const size_t start = QueryStart(text);
  if (start == std::wstring::npos) return false;
  const size_t markLength = text[start] == L'\\' ? 6 : 1;
  return start + markLength < text.size();
}

bool IsPort(const std::wstring& text) {
  for (wchar_t c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// "host/path..." (what follows "//", or a scheme-less address): the host without the
// credentials before its last '@', then the path, both without query.
std::wstring AuthorityAndPath(const std::wstring& text) {
  size_t authorityEnd = text.find_first_of(L"/\\?#");
  if (authorityEnd == std::wstring::npos) authorityEnd = text.size();
  std::wstring authority = text.substr(0, authorityEnd);
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) {
    authority.erase(0, at + 1);
  } else if (!authority.empty() && authority[0] != L'[') {
    // A password holding '/', '?', '#' or '\\' ends the authority early: "user:pa/ss@host".
    // A ':' not followed by a port, and an '@' further on, mark it; the host follows
    // the last '@' (one of the path is taken for it rather than a password kept).
    const size_t colon = authority.find(L':');
    const size_t later = text.rfind(L'@');
    if (colon != std::wstring::npos && later != std::wstring::npos && later > authorityEnd &&
        !IsPort(authority.substr(colon + 1)))
      return AuthorityAndPath(text.substr(later + 1));
  }
  return WithoutQuery(authority) + WithoutQuery(text.substr(authorityEnd));
}

// The end of a host that begins at pos: a run of host characters, or an IPv6 address in
// brackets ("[::1]"); pos when there is none.
size_t HostEnd(const std::wstring& line, size_t pos) {
  if (line[pos] != L'[') {
    size_t end = pos;
    while (end < line.size() && IsHostChar(line[end])) ++end;
    return end;
  }
  bool colon = false;
  for (size_t i = pos + 1; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L']') return colon ? i + 1 : pos;
    if (c == L':') {
      colon = true;
    } else if (!IsHexDigit(c) && c != L'.' && c != L'%') {
      return pos;
    }
  }
  return pos;
}

// Whether the rest of the token at pos holds a query, fragment or parameters with
// something in them. quietEnd keeps where a token found without any ends, so that a
// long token is read once, not once for each place in it that is asked about.
bool QueryTextFollows(const std::wstring& line, size_t pos, size_t* quietEnd) {
  if (pos < *quietEnd) return false;
  const size_t end = TokenEnd(line, pos);
  if (HasQueryText(line.substr(pos, end - pos))) return true;
  *quietEnd = end;
  return false;
}

// Whether a scheme-less address begins with the host at pos: "www.host", a dotted or
// IPv6 host followed by its path, query, fragment or port, or a host without a dot
// ("gamesrv") followed by a path whose query or fragment holds something.
bool HostAddressAt(const std::wstring& line, size_t pos, size_t* quietEnd) {
  const size_t hostEnd = HostEnd(line, pos);
  if (hostEnd == pos) return false;
  const std::wstring host = Lower(line.substr(pos, hostEnd - pos));
  if (host.compare(0, 4, L"www.") == 0 && host.size() > 4) return true;
  const wchar_t after = hostEnd < line.size() ? line[hostEnd] : L' ';
  const bool followed = IsSlash(after) || after == L'?' || after == L'#' ||
                        (after == L':' && hostEnd + 1 < line.size() && IsDigit(line[hostEnd + 1]));
  if (host[0] == L'[' || host.find(L'.') != std::wstring::npos) return followed;
  return IsSlash(after) && QueryTextFollows(line, hostEnd, quietEnd);
}

size_t LeadingSlashes(const std::wstring& text, size_t from) {
  size_t end = from;
  while (end < text.size() && IsSlash(text[end])) ++end;
  return end - from;
}

enum class Form { None, Scheme, Host };

// Whether an address of the line begins at pos, and where it ends. schemeRunEnd keeps
// where the last run of scheme characters ended, so that a long run ("a1a1a1...") is
// read once, not once for each of its letters; quietEnd is QueryTextFollows'.
Form AddressAt(const std::wstring& line, size_t pos, size_t* schemeRunEnd, size_t* quietEnd, size_t* end) {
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
  if (c == L'/') {
    const bool begins = !IsHostChar(prev) && prev != L'@' && prev != L'[' && prev != L']';
    // "//host/..." without a scheme.
    if (pos + 2 < line.size() && line[pos + 1] == L'/' && IsHostChar(line[pos + 2])) {
      *end = TokenEnd(line, pos);
      return Form::Scheme;
    }
    // "/login?ticket=...": a reference to the page's own host, when a query follows.
    if (begins && pos + 1 < line.size() && !IsSlash(line[pos + 1])) {
      if (QueryTextFollows(line, pos, quietEnd)) {
        *end = TokenEnd(line, pos);
        return Form::Scheme;
      }
    }
    return Form::None;
  }
  if (IsHostChar(prev) || prev == L'@' || prev == L'[' || prev == L']' || (!IsHostChar(c) && c != L'[')) return Form::None;
  if (HostAddressAt(line, pos, quietEnd)) {
    *end = TokenEnd(line, pos);
    return Form::Host;
  }
  // "user@host/...": credentials before a scheme-less host.
  if (c != L'[') {
    size_t userEnd = pos;
    while (userEnd < line.size() && IsHostChar(line[userEnd])) ++userEnd;
    if (userEnd + 1 < line.size() && line[userEnd] == L'@' && HostAddressAt(line, userEnd + 1, quietEnd)) {
      *end = TokenEnd(line, pos);
      return Form::Host;
    }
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
  if (IsContentScheme(scheme)) {
    // "javascript://host/%0a..." runs as script all the same.
    out = address.substr(0, rest) + kElided;
  } else if (slashes < 2 && !IsSpecialScheme(scheme)) {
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
  size_t quietEnd = 0;
  while (pos < line.size()) {
    size_t end = pos;
    const Form form = AddressAt(line, pos, &schemeRunEnd, &quietEnd, &end);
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
