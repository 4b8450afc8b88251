#include "cef/runtime/window/AcceptFilter.h"

#include <algorithm>
#include <cwctype>

namespace {
struct MimeExtensions {
  const wchar_t* type;  // a whole type, or "image/*"
  const wchar_t* extensions;  // separated by spaces
};
// The types pages commonly ask for.
const MimeExtensions kMime[] = {
    {L"image/*", L"png jpg jpeg gif bmp webp svg ico avif"},
    {L"image/png", L"png"},
    {L"image/jpeg", L"jpg jpeg"},
    {L"image/gif", L"gif"},
    {L"image/webp", L"webp"},
    {L"image/bmp", L"bmp"},
    {L"image/svg+xml", L"svg"},
    {L"video/*", L"mp4 webm ogv mov avi mkv"},
    {L"video/mp4", L"mp4"},
    {L"audio/*", L"mp3 wav ogg oga m4a flac aac weba"},
    {L"audio/mpeg", L"mp3"},
    {L"text/*", L"txt csv htm html css js md xml"},
    {L"text/plain", L"txt"},
    {L"text/csv", L"csv"},
    {L"application/pdf", L"pdf"},
    {L"application/json", L"json"},
    {L"application/zip", L"zip"},
};

void AddOnce(std::vector<std::wstring>& patterns, const std::wstring& pattern) {
  if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end()) patterns.push_back(pattern);
}

std::wstring Trim(const std::wstring& s) {
  size_t first = s.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return std::wstring();
  size_t last = s.find_last_not_of(L" \t\r\n");
  return s.substr(first, last - first + 1);
}
}  // namespace

std::vector<std::wstring> AcceptFilter::Split(const std::wstring& accept) {
  std::vector<std::wstring> entries;
  size_t start = 0;
  while (start <= accept.size()) {
    size_t comma = accept.find(L',', start);
    if (comma == std::wstring::npos) comma = accept.size();
    std::wstring entry = Trim(accept.substr(start, comma - start));
    for (wchar_t& c : entry) c = static_cast<wchar_t>(std::towlower(c));
    if (!entry.empty()) entries.push_back(entry);
    start = comma + 1;
  }
  return entries;
}

std::vector<std::wstring> AcceptFilter::PatternsFor(const std::vector<std::wstring>& entries) {
  std::vector<std::wstring> patterns;
  for (const std::wstring& entry : entries) {
    if (entry.size() > 1 && entry[0] == L'.') {
      // An extension: nothing that would widen the pattern.
      if (entry.find_first_of(L"*?;\\/") == std::wstring::npos) AddOnce(patterns, L"*" + entry);
      continue;
    }
    for (const MimeExtensions& mime : kMime) {
      if (entry != mime.type) continue;
      std::wstring list = mime.extensions;
      size_t at = 0;
      while (at < list.size()) {
        size_t space = list.find(L' ', at);
        if (space == std::wstring::npos) space = list.size();
        AddOnce(patterns, L"*." + list.substr(at, space - at));
        at = space + 1;
      }
    }
  }
  return patterns;
}

std::wstring AcceptFilter::DialogFilter(const std::vector<std::wstring>& entries) {
  std::wstring filter;
  const std::vector<std::wstring> patterns = PatternsFor(entries);
  if (!patterns.empty()) {
    std::wstring joined;
    for (const std::wstring& p : patterns) joined += (joined.empty() ? L"" : L";") + p;
    filter += L"\x53EF\x63A5\x53D7\x7684\x6587\x4EF6 (" + joined + L")";  // 可接受的文件
    filter += L'\0';
    filter += joined;
    filter += L'\0';
  }
  filter += L"\x6240\x6709\x6587\x4EF6 (*.*)";  // 所有文件
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  return filter;  // the string's own NUL ends the list
}
