#include "diagnostics/UserPathRedactor.h"

#include <windows.h>

#include <cwctype>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
// What ends a folder name: a separator, or a character no file name holds.
bool EndsName(wchar_t c) {
  return IsSeparator(c) || std::iswspace(c) || c < L' ' || c == L'"' || c == L'<' || c == L'>' ||
         c == L'|' || c == L'?' || c == L'*' || c == L':';
}
// Where a path may begin: after these, or at the start of the line.
bool StartsPathAfter(wchar_t c) {
  return std::iswspace(c) || c < L' ' || c == L'"' || c == L'\'' || c == L'<' || c == L'>' || c == L'=' ||
         c == L'(' || c == L'[';
}
wchar_t Folded(wchar_t c) { return IsSeparator(c) ? L'\\' : static_cast<wchar_t>(std::towlower(c)); }

// The end of text (separators either way, case ignored) when line holds it at pos; else 0.
size_t MatchEnd(const std::wstring& line, size_t pos, const std::wstring& text) {
  if (text.empty() || pos + text.size() > line.size()) return 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (Folded(line[pos + i]) != Folded(text[i])) return 0;
  return pos + text.size();
}

size_t SkipSeparators(const std::wstring& line, size_t pos) {
  while (pos < line.size() && IsSeparator(line[pos])) ++pos;
  return pos;
}

// The most of a user's folder name read across blanks ("Li Wei"): a user name has at
// most 20 characters, its folder a suffix (".DOMAIN", ".000") more.
constexpr size_t kMaxNameWithBlanks = 64;

// The end of the user's folder name that begins at pos; pos when there is none or
// when it is a profile every user shares. A name holds blanks when a separator follows
// its last word directly ("Li Wei\..."); else it ends at the first blank.
size_t UserNameEnd(const std::wstring& line, size_t pos) {
  size_t end = pos;
  while (end < line.size() && !EndsName(line[end])) ++end;
  if (end < line.size() && line[end] == L' ') {
    size_t further = end;
    while (further < line.size() && further - pos < kMaxNameWithBlanks &&
           (line[further] == L' ' || !EndsName(line[further])))
      ++further;
    if (further < line.size() && IsSeparator(line[further]) && line[further - 1] != L' ') end = further;
  }
  std::wstring name;
  for (size_t i = pos; i < end; ++i) name += Folded(line[i]);
  if (name == L"public" || name == L"default" || name == L"default user" || name == L"all users") return pos;
  return end;
}

// "<folder>\NAME" at pos: the end of NAME, or 0.
size_t FolderAndNameEnd(const std::wstring& line, size_t pos, const wchar_t* folder) {
  size_t end = MatchEnd(line, pos, folder);
  if (end == 0 || end >= line.size() || !IsSeparator(line[end])) return 0;
  end = SkipSeparators(line, end);
  const size_t nameEnd = UserNameEnd(line, end);
  return nameEnd > end ? nameEnd : 0;
}

// Wine's ".../drive_c/users/NAME": the whole path up to NAME is the profile, the Unix
// home before it included.
std::wstring HideWineProfiles(const std::wstring& line) {
  std::wstring out;
  size_t copied = 0;
  for (size_t pos = 0; pos < line.size(); ++pos) {
    if (!IsSeparator(line[pos])) continue;
    const size_t end = FolderAndNameEnd(line, pos + 1, L"drive_c\\users");
    if (end == 0) continue;
    size_t begin = pos;
    while (begin > copied && !StartsPathAfter(line[begin - 1])) --begin;
    out.append(line, copied, begin - copied);
    out += UserPathRedactor::kProfileVariable;
    copied = end;
    pos = end - 1;
  }
  out.append(line, copied, std::wstring::npos);
  return out;
}

// A user's folder of one of the other forms at pos: the end of its name, or 0.
size_t UserFolderEnd(const std::wstring& line, size_t pos, const std::wstring& profile) {
  const wchar_t prev = pos > 0 ? line[pos - 1] : L' ';
  if (IsAsciiAlpha(prev)) return 0;
  const size_t end = MatchEnd(line, pos, profile);
  if (end != 0 && (end == line.size() || EndsName(line[end]))) return end;
  // "X:\Users\NAME", "X:\Documents and Settings\NAME", and "Z:\home\NAME" (a Unix
  // home as Wine's drive shows it).
  if (IsAsciiAlpha(line[pos]) && pos + 2 < line.size() && line[pos + 1] == L':' && IsSeparator(line[pos + 2])) {
    const size_t folder = SkipSeparators(line, pos + 2);
    for (const wchar_t* name : {L"users", L"documents and settings", L"home"})
      if (size_t nameEnd = FolderAndNameEnd(line, folder, name)) return nameEnd;
  }
  // "/home/NAME" at the start of a path.
  if (line[pos] == L'/' && StartsPathAfter(prev)) return FolderAndNameEnd(line, pos + 1, L"home");
  return 0;
}

}  // namespace

std::wstring UserPathRedactor::Hide(const std::wstring& text, const std::wstring& profileFolder) {
  std::wstring profile = profileFolder;
  while (!profile.empty() && IsSeparator(profile.back())) profile.pop_back();
  if (profile.size() < 3) profile.clear();  // "C:" would be every path of the drive
  const std::wstring line = HideWineProfiles(text);
  std::wstring out;
  size_t copied = 0;
  for (size_t pos = 0; pos < line.size();) {
    const size_t end = UserFolderEnd(line, pos, profile);
    if (end == 0) {
      ++pos;
      continue;
    }
    out.append(line, copied, pos - copied);
    out += kProfileVariable;
    pos = copied = end;
  }
  out.append(line, copied, std::wstring::npos);
  return out;
}

std::wstring UserPathRedactor::Hide(const std::wstring& line) {
  wchar_t profile[MAX_PATH + 1] = L"";
  const DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH + 1);
  return Hide(line, n > 0 && n <= MAX_PATH ? std::wstring(profile, n) : std::wstring());
}
